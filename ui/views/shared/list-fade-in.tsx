import type { ReactNode } from "react";
import { FadeIn } from "../../kit";

/** A page's list of cards, fading in as a whole once the blocks above it have entered. */
export function ListFadeIn({ className, children }: { className?: string; children: ReactNode }) {
  return (
    <FadeIn className={className} delay={0.3}>
      {children}
    </FadeIn>
  );
}
