import { useLayoutEffect, useRef } from "react";
import { cn } from "../cn";
import { usePresence } from "../effects/presence";
import { pillArrived, pillLeaving } from "./shared-pill";

export interface TabItem {
  label: string;
  value: string;
}

export interface TabsProps {
  tabs: readonly TabItem[];
  activeTab: string;
  onTabChange: (value: string) => void;
  className?: string;
}

/**
 * The yellow pill behind the active tab; it glides in from wherever the last pill was. A bar
 * that is only still drawn for its way out (a closing dialog's) gives its pill up at once, so
 * the pill is back home while the dialog goes, not after.
 */
function TabPill() {
  const pill = useRef<HTMLSpanElement>(null);
  const { leaving } = usePresence();
  useLayoutEffect(() => {
    if (leaving) return;
    const element = pill.current!;
    pillArrived(element);
    return () => pillLeaving(element);
  }, [leaving]);
  return (
    <span
      ref={pill}
      data-testid="tab-pill"
      className="absolute top-0 left-0 h-full w-full rounded-full bg-bm-yellow"
    />
  );
}

export function Tabs({ tabs, activeTab, onTabChange, className }: TabsProps) {
  return (
    <div
      role="tablist"
      className={cn("scrollbar-hidden flex w-full items-center justify-start gap-1 overflow-x-auto", className)}
    >
      {tabs.map((tab) => {
        const active = tab.value === activeTab;
        return (
          <button
            key={tab.value}
            type="button"
            role="tab"
            aria-selected={active}
            onClick={() => onTabChange(tab.value)}
            className="group relative rounded-full px-4 py-2 text-sm font-medium whitespace-nowrap"
          >
            {active && <TabPill />}
            <span
              className={cn(
                "relative z-10 transition-colors",
                active ? "text-black" : "text-zinc-400 group-hover:text-zinc-200",
              )}
            >
              {tab.label}
            </span>
          </button>
        );
      })}
    </div>
  );
}
