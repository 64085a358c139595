import * as m from "motion/react-m";
import { cn } from "../cn";
import { MotionFeatures } from "./motion-features";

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
  const hidden = filter ? { opacity: 0, filter: "blur(10px)" } : { opacity: 0 };
  const shown = filter ? { opacity: 1, filter: "blur(0px)" } : { opacity: 1 };
  return (
    <MotionFeatures>
      <div className={cn("font-bold", className)}>
        <div className="mt-4">
          <div className="text-2xl leading-snug tracking-wide text-white">
            {words.split(" ").map((word, index) => (
              <m.span
                key={index}
                initial={hidden}
                animate={shown}
                transition={{ duration: duration || 1, delay: index * WORD_STAGGER_S }}
              >
                {word}{" "}
              </m.span>
            ))}
          </div>
        </div>
      </div>
    </MotionFeatures>
  );
}
