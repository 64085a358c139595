import type { ComponentProps } from "react";
import { cn } from "../cn";
import { Label } from "./label";

export interface FieldLabelProps extends ComponentProps<"label"> {
  /** Adds " *" to the caption, as every required field shows. */
  required?: boolean;
}

/** The caption above a form field: a block `Label` in `text-secondary`, 8 px above the field. */
export function FieldLabel({ required = false, className, children, ...props }: FieldLabelProps) {
  return (
    <Label {...props} className={cn("mb-2 block text-sm text-text-secondary", className)}>
      {children}
      {required && " *"}
    </Label>
  );
}
