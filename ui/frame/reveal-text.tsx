import { useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { cn } from "../kit";
import { TWEEN } from "../kit/effects/animate-style";
import { useStyleTween } from "../kit/effects/use-style-tween";

/**
 * Text of the sidebar that fades with the sidebar's state. It joins the layout at once and
 * fades in; it fades out and only then leaves the layout. The first drawing is immediate.
 */
export function RevealText({ shown, className, children }: { shown: boolean; className?: string; children: ReactNode }) {
  const ref = useRef<HTMLSpanElement>(null);
  // Given once: later the style is this component's own, written below.
  const [firstStyle] = useState(() => (shown ? undefined : { display: "none" }));
  useLayoutEffect(() => {
    if (shown) ref.current!.style.display = "";
  }, [shown]);
  useStyleTween(ref, { opacity: shown ? "" : "0" }, () => TWEEN, false, () => {
    if (!shown) ref.current!.style.display = "none";
  });
  return (
    <span ref={ref} style={firstStyle} className={cn("inline-block", className)}>
      {children}
    </span>
  );
}
