import type { ComponentProps } from "react";
import { cn } from "../cn";

// Selection lists and multi-line fields share one look; filter panels soften the ring by
// passing `focus:ring-bm-yellow/50`.
export const FIELD_CLASSES =
  "w-full rounded-lg border border-border bg-bg-tertiary px-3 py-2 text-text-primary " +
  "focus:outline-none focus:ring-2 focus:ring-bm-yellow";

/** A native selection list in the field look. */
export function SelectField({ className, ...props }: ComponentProps<"select">) {
  return <select {...props} className={cn(FIELD_CLASSES, className)} />;
}

/** A native multi-line text field in the field look; the user cannot resize it. */
export function TextAreaField({ className, ...props }: ComponentProps<"textarea">) {
  return <textarea {...props} className={cn(FIELD_CLASSES, "resize-none", className)} />;
}

export interface CheckBoxRowProps extends Omit<ComponentProps<"input">, "type"> {
  /** Classes for the row; `className` goes to the check box itself. */
  rowClassName?: string;
}

/** A native 20 px check box with its text 12 px to the right; the whole row toggles it. */
export function CheckBoxRow({ rowClassName, className, children, ...props }: CheckBoxRowProps) {
  return (
    <label className={cn("flex cursor-pointer items-center gap-3", rowClassName)}>
      <input {...props} type="checkbox" className={cn("h-5 w-5", className)} />
      <span className="text-text-primary">{children}</span>
    </label>
  );
}
