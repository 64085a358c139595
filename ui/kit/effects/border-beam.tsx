import { cn } from "../cn";
import { writeRulesOnce } from "./document-rules";

export interface BorderBeamProps {
  /** Edge of the beam square in px, and the corner radius of its path. */
  size?: number;
  /** Seconds for one trip around the border. */
  duration?: number;
  /** Per cent along the beam, from its tail, of the point that follows the path. */
  anchor?: number;
  /** Width in px of the border strip in which the beam shows. */
  borderWidth?: number;
  colorFrom?: string;
  colorTo?: string;
  /** Seconds by which the cycle is advanced, so beams with different delays run apart. */
  delay?: number;
  className?: string;
}

// Two opaque layers, one over the padding box and one over the border box; excluding one
// from the other leaves only the border strip visible. The prefixed forms come first: in some
// engines the prefixed shorthand is an alias that would reset the standard compositing. The
// mask is the same for every beam, so it is one rule of the document, not four values parsed
// onto each card's overlay.
const STRIP_LAYERS = "linear-gradient(#000 0 0) padding-box, linear-gradient(#000 0 0) border-box";
const BEAM_ATTRIBUTE = "data-border-beam";
const borderStripRules = () =>
  `[${BEAM_ATTRIBUTE}] { -webkit-mask: ${STRIP_LAYERS}; -webkit-mask-composite: xor; ` +
  `mask: ${STRIP_LAYERS}; mask-composite: exclude; }`;

// The travelling beam sits on a compositing layer of its own. Anything drawn after it that
// overlaps its box (the whole card) must then be composited too, so that the order stays right:
// every line of a card's text became a layer. Drawn last (z-index 1), it overlaps nothing drawn
// later, and since only the border strip shows, the card looks the same.
/** Light that runs round its parent's edge without end. The parent must be positioned. */
export function BorderBeam({
  size = 200,
  duration = 15,
  anchor = 90,
  borderWidth = 1.5,
  colorFrom = "#F1C40F",
  colorTo = "#4396FD",
  delay = 0,
  className,
}: BorderBeamProps) {
  if (typeof document !== "undefined") writeRulesOnce(document, "border-beam", borderStripRules);
  return (
    <div
      aria-hidden="true"
      {...{ [BEAM_ATTRIBUTE]: "" }}
      className={cn("pointer-events-none absolute inset-0 rounded-[inherit] border-solid border-transparent", className)}
      style={{ borderWidth: `${borderWidth}px`, zIndex: 1 }}
    >
      <div
        className="absolute aspect-square animate-beam-travel"
        style={{
          width: `${size}px`,
          background: `linear-gradient(to left, ${colorFrom}, ${colorTo}, transparent)`,
          offsetPath: `rect(0 auto auto 0 round ${size}px)`,
          offsetAnchor: `${anchor}% 50%`,
          animationDuration: `${duration}s`,
          animationDelay: `${-delay}s`,
        }}
      />
    </div>
  );
}
