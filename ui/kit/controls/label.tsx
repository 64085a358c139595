import type { ComponentProps, MouseEvent } from "react";
import { cn } from "../cn";

const CONTROLS = "button, input, select, textarea";

/**
 * A native label. A double-click on its text must not select that text, but a press on a
 * control inside the label belongs to the control alone (its own text selection included).
 */
export function Label({ className, onMouseDown, ...props }: ComponentProps<"label">) {
  function handleMouseDown(event: MouseEvent<HTMLLabelElement>) {
    const control = (event.target as Element).closest(CONTROLS);
    if (control && event.currentTarget.contains(control)) return;
    onMouseDown?.(event);
    if (!event.defaultPrevented && event.detail > 1) event.preventDefault();
  }

  return (
    <label
      {...props}
      onMouseDown={handleMouseDown}
      className={cn("text-sm font-medium leading-none text-white", className)}
    />
  );
}
