import type { ComponentProps } from "react";
import type { HTMLMotionProps } from "motion/react";
import * as m from "motion/react-m";
import { cn } from "../cn";
import { MotionFeatures } from "../effects/motion-features";
import { Spinner } from "./spinner";

export const BUTTON_VARIANTS = {
  primary:
    "bg-bm-yellow text-black shadow-lg shadow-bm-yellow/20 hover:bg-bm-yellow-hover focus:ring-bm-yellow",
  secondary: "bg-bg-tertiary text-white border border-border hover:bg-border focus:ring-border",
  danger: "bg-error text-white shadow-lg shadow-error/20 hover:opacity-90 focus:ring-error",
  ghost: "bg-transparent text-zinc-400 hover:text-white hover:bg-bg-tertiary focus:ring-border",
  outline:
    "bg-transparent text-bm-yellow border border-bm-yellow hover:bg-bm-yellow hover:text-black focus:ring-bm-yellow",
} as const;
export type ButtonVariant = keyof typeof BUTTON_VARIANTS;

export const BUTTON_SIZES = {
  sm: "px-3 py-1.5 text-xs",
  md: "px-5 py-2.5 text-sm",
  lg: "px-6 py-3 text-base",
} as const;
export type ButtonSize = keyof typeof BUTTON_SIZES;

const BUTTON_BASE =
  "inline-flex items-center justify-center gap-2 font-semibold rounded-lg transition-all duration-200 " +
  "focus:outline-none focus:ring-2 focus:ring-offset-2 focus:ring-offset-bg-primary " +
  "disabled:opacity-50 disabled:cursor-not-allowed";

// A name outside the table (a typo, or a value from elsewhere) must add nothing, not
// whatever the object's prototype happens to hold under that name.
function lookup(table: Record<string, string>, key: string): string {
  return Object.hasOwn(table, key) ? table[key] : "";
}

export interface ButtonProps extends ComponentProps<"button"> {
  variant?: ButtonVariant;
  size?: ButtonSize;
  loading?: boolean;
}

export function Button({
  variant = "primary",
  size = "md",
  loading = false,
  disabled,
  className,
  children,
  ...props
}: ButtonProps) {
  const inactive = Boolean(disabled) || loading;
  return (
    <MotionFeatures>
      <m.button
        {...(props as HTMLMotionProps<"button">)}
        disabled={inactive}
        whileHover={inactive ? undefined : { scale: 1.02 }}
        whileTap={inactive ? undefined : { scale: 0.98 }}
        className={cn(BUTTON_BASE, lookup(BUTTON_VARIANTS, variant), lookup(BUTTON_SIZES, size), className)}
      >
        {loading && <Spinner />}
        {children}
      </m.button>
    </MotionFeatures>
  );
}
