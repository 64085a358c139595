import type { ReactNode, Ref } from "react";
import { cn } from "../cn";
import { Entrance } from "../effects/entrance";

export interface PageScaffoldProps {
  title: ReactNode;
  description: ReactNode;
  /** The view's main action, usually a `Button`, shown at the right of the header. */
  action?: ReactNode;
  /** Entrance delay of the header, in seconds. */
  headerDelay?: number;
  className?: string;
  /** The element that scrolls: a windowed list inside the page watches it. */
  scrollRef?: Ref<HTMLDivElement>;
  children?: ReactNode;
}

/**
 * A view's page: fills the main area and scrolls, content at most 1280 px wide and centred,
 * opening with the title, the one-line description and the main action.
 */
export function PageScaffold({
  title,
  description,
  action,
  headerDelay = 0,
  className,
  scrollRef,
  children,
}: PageScaffoldProps) {
  return (
    // Focusable so that a page without controls (the dashboard) can still be scrolled from the keyboard.
    <div ref={scrollRef} tabIndex={0} className="h-full w-full overflow-y-auto">
      <div className={cn("mx-auto max-w-7xl p-6 md:p-8", className)}>
        <Entrance
          delay={headerDelay}
          className="mb-6 flex flex-col gap-4 md:flex-row md:items-center md:justify-between"
        >
          <div>
            <h1 className="text-2xl font-bold text-text-primary md:text-3xl">{title}</h1>
            <p className="text-text-secondary">{description}</p>
          </div>
          {action}
        </Entrance>
        {children}
      </div>
    </div>
  );
}
