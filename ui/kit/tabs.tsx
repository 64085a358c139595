import * as m from "motion/react-m";
import { cn } from "./cn";
import { MotionFeatures } from "./motion-features";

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

// Every bar shares one pill identity, so the pill glides from a view's bar into a dialog's
// bar and back.
export const TAB_PILL_ID = "tabBar";
const PILL_SPRING = { type: "spring", bounce: 0.3, duration: 0.6 } as const;

export function Tabs({ tabs, activeTab, onTabChange, className }: TabsProps) {
  return (
    <MotionFeatures>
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
              {active && (
                <m.span
                  layoutId={TAB_PILL_ID}
                  data-testid="tab-pill"
                  className="absolute inset-0 rounded-full bg-bm-yellow"
                  transition={PILL_SPRING}
                />
              )}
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
    </MotionFeatures>
  );
}
