import { useRef } from "react";
import { EASE_OUT } from "../../theme/motion";
import { cn } from "../cn";
import { bezier, play } from "./animate-style";
import { useFirstDrawing } from "./entrance";

export interface TextRevealProps {
  words: string;
  className?: string;
  /** Whether the words start blurred. */
  filter?: boolean;
  /** Seconds each word takes to appear; 0 means 1 s. */
  duration?: number;
}

export const WORD_STAGGER_S = 0.2;

/** A heading whose words fade in one after another, 0.2 s apart, once, when first shown. */
export function TextReveal({ words, className, filter = true, duration = 0.5 }: TextRevealProps) {
  const line = useRef<HTMLDivElement>(null);
  useFirstDrawing(line, (element) =>
    [...element.children].map((word, index) =>
      play(
        word,
        filter
          ? [{ opacity: 0, filter: "blur(10px)" }, { opacity: 1, filter: "blur(0px)" }]
          : [{ opacity: 0 }, { opacity: 1 }],
        {
          // A duration of its own: the fade and the blur ease out.
          duration: (duration || 1) * 1000,
          easing: bezier(EASE_OUT),
          delay: index * WORD_STAGGER_S * 1000,
          fill: "backwards",
        },
      ),
    ),
  );
  return (
    <div className={cn("font-bold", className)}>
      <div className="mt-4">
        <div ref={line} className="text-2xl leading-snug tracking-wide text-white">
          {words.split(" ").map((word, index) => (
            <span key={index}>
              {word}{" "}
            </span>
          ))}
        </div>
      </div>
    </div>
  );
}
