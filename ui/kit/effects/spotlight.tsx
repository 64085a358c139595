import { useRef, type MouseEvent, type ReactNode } from "react";
import { cn } from "../cn";

export const DEFAULT_SPOTLIGHT_COLOR = "rgba(241, 196, 15, 0.15)";

export interface SpotlightCardProps {
  children?: ReactNode;
  className?: string;
  spotlightColor?: string;
}

/**
 * A box with a soft light under the pointer. Moves only rewrite the glow's centre (two custom
 * properties); entering and leaving only its opacity. React never re-renders for either.
 */
export function SpotlightCard({ children, className, spotlightColor = DEFAULT_SPOTLIGHT_COLOR }: SpotlightCardProps) {
  const glow = useRef<HTMLDivElement>(null);

  function follow(event: MouseEvent<HTMLDivElement>) {
    const box = event.currentTarget.getBoundingClientRect();
    glow.current?.style.setProperty("--spot-x", `${event.clientX - box.left}px`);
    glow.current?.style.setProperty("--spot-y", `${event.clientY - box.top}px`);
  }

  function setGlowOpacity(opacity: number) {
    if (glow.current) glow.current.style.opacity = String(opacity);
  }

  return (
    <div
      className={cn("relative overflow-hidden", className)}
      onMouseMove={follow}
      onMouseEnter={() => setGlowOpacity(1)}
      onMouseLeave={() => setGlowOpacity(0)}
    >
      <div
        ref={glow}
        data-spotlight-glow=""
        className="pointer-events-none absolute -inset-px opacity-0 transition-opacity duration-300"
        style={{
          background: `radial-gradient(600px circle at var(--spot-x, 0px) var(--spot-y, 0px), ${spotlightColor}, transparent 40%)`,
        }}
      />
      {children}
    </div>
  );
}

/** The card look of the views: a spotlight in the default colour on a bordered card. */
export function SpotlightPanel({ children, className }: { children?: ReactNode; className?: string }) {
  return (
    <SpotlightCard className={cn("rounded-xl border border-border bg-bg-card", className)}>{children}</SpotlightCard>
  );
}
