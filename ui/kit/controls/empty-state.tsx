import type { ComponentType, ReactNode } from "react";
import { cn } from "../cn";

export interface EmptyStateProps {
  /** A line-icon component (lucide), drawn 48 px. */
  icon: ComponentType<{ className?: string }>;
  children: ReactNode;
  className?: string;
}

/** What a list shows when it has nothing: a glyph and one line of text, muted, centred. */
export function EmptyState({ icon: Icon, children, className }: EmptyStateProps) {
  return (
    <div className={cn("flex h-64 flex-col items-center justify-center text-text-muted", className)}>
      <Icon className="mb-4 h-12 w-12" />
      <p>{children}</p>
    </div>
  );
}
