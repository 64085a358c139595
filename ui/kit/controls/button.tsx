import type { ComponentProps } from "react";
import { SCALE_SPRING, STATE_CHANGE_EASE } from "../../theme/motion";
import { cn } from "../cn";
import { bezier, springTiming } from "../effects/animate-style";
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

// A disabled (or loading) button matches neither scale: it stays at its size.
const BUTTON_BASE =
  "inline-flex items-center justify-center gap-2 font-semibold rounded-lg transition-all duration-200 " +
  "focus:outline-none focus:ring-2 focus:ring-offset-2 focus:ring-offset-bg-primary " +
  "disabled:opacity-50 disabled:cursor-not-allowed " +
  "enabled:hover:[transform:scale(1.02)] enabled:active:[transform:scale(0.98)]";

let transition: string | undefined;
/** Every property on the state-change curve, but the scale on the look's scaling spring. */
function buttonTransition(): string {
  if (!transition) {
    const scale = springTiming(SCALE_SPRING);
    transition = `all 200ms ${bezier(STATE_CHANGE_EASE)}, transform ${scale.duration}ms ${scale.easing}`;
  }
  return transition;
}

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
  style,
  children,
  ...props
}: ButtonProps) {
  return (
    <button
      {...props}
      disabled={Boolean(disabled) || loading}
      style={{ transition: buttonTransition(), ...style }}
      className={cn(BUTTON_BASE, lookup(BUTTON_VARIANTS, variant), lookup(BUTTON_SIZES, size), className)}
    >
      {loading && <Spinner />}
      {children}
    </button>
  );
}
