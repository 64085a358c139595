import { useRef, type ReactNode } from "react";
import { fadeIn, useFirstDrawing } from "./entrance";

/** A block that fades in from opacity 0 after `delay` seconds, once, when first drawn. */
export function FadeIn({ delay, className, children }: { delay: number; className?: string; children: ReactNode }) {
  const ref = useRef<HTMLDivElement>(null);
  useFirstDrawing(ref, (element) => [fadeIn(element, delay)]);
  return (
    <div ref={ref} className={className}>
      {children}
    </div>
  );
}
