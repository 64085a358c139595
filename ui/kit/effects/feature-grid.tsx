import type { ReactNode } from "react";
import { cn } from "../cn";

/** One column; from 768 px three columns of 288 px high rows. */
export function FeatureGrid({ className, children }: { className?: string; children?: ReactNode }) {
  return (
    <div className={cn("mx-auto grid max-w-7xl grid-cols-1 gap-4 md:auto-rows-[18rem] md:grid-cols-3", className)}>
      {children}
    </div>
  );
}

export interface FeatureTileProps {
  className?: string;
  title?: ReactNode;
  description?: ReactNode;
  header?: ReactNode;
  icon?: ReactNode;
}

/** A tile of a `FeatureGrid`; its text block slides 8 px right under the pointer. */
export function FeatureTile({ className, title, description, header, icon }: FeatureTileProps) {
  return (
    <div
      className={cn(
        "group/tile row-span-1 flex flex-col justify-between gap-4 rounded-xl border border-border bg-bg-card p-4",
        "shadow-input transition duration-200 hover:shadow-xl",
        className,
      )}
    >
      {header}
      <div className="transition duration-200 group-hover/tile:translate-x-2">
        {icon}
        <div className="my-2 font-bold text-text-primary">{title}</div>
        <div className="text-xs text-text-secondary">{description}</div>
      </div>
    </div>
  );
}
