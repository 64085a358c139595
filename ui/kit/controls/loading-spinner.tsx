import { cn } from "../cn";

export interface LoadingSpinnerProps {
  /** "lg" is the dashboard's 48 px ring; otherwise 32 px. */
  size?: "md" | "lg";
  className?: string;
}

/** The page-level loading state: a yellow ring turning once a second in a 256 px high area. */
export function LoadingSpinner({ size = "md", className }: LoadingSpinnerProps) {
  return (
    <div className={cn("flex h-64 items-center justify-center", className)} role="status" aria-label="Loading">
      <div
        className={cn(
          "animate-spin rounded-full border-2 border-transparent border-t-bm-yellow border-b-bm-yellow",
          size === "lg" ? "h-12 w-12" : "h-8 w-8",
        )}
      />
    </div>
  );
}
