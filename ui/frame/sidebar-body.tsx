import { Menu, X } from "lucide-react";
import { useRef, type ReactNode } from "react";
import { cn } from "../kit";
import { bezier, TWEEN } from "../kit/effects/animate-style";
import { Presence, usePresenceParts } from "../kit/effects/presence";
import { useStyleTween } from "../kit/effects/use-style-tween";
import { EASE_IN_OUT } from "../theme/motion";
import { useSidebar } from "./sidebar-context";

interface SidebarPartProps {
  className?: string;
  children?: ReactNode;
}

export const SIDEBAR_OPEN_WIDTH = "300px";
export const SIDEBAR_CLOSED_WIDTH = "70px";

/** Both forms with the same content; the viewport width decides which one shows. */
export function SidebarBody({ className, children }: SidebarPartProps) {
  return (
    <>
      <DesktopSidebar className={className}>{children}</DesktopSidebar>
      <MobileSidebar className={className}>{children}</MobileSidebar>
    </>
  );
}

/** The wide form: 70 px of icons that opens to 300 px while the pointer is over it. */
export function DesktopSidebar({ className, children }: SidebarPartProps) {
  const { open, setOpen, animate } = useSidebar();
  const width = !animate || open ? SIDEBAR_OPEN_WIDTH : SIDEBAR_CLOSED_WIDTH;
  const ref = useRef<HTMLDivElement>(null);
  // Drawn at once at start-up; every later change of width is animated.
  useStyleTween(ref, { width }, () => TWEEN, false);
  return (
    <div
      ref={ref}
      data-testid="desktop-sidebar"
      className={cn(
        "hidden h-full shrink-0 border-r border-border bg-bg-secondary p-4 md:flex md:flex-col",
        className,
      )}
      onMouseEnter={() => setOpen(true)}
      onMouseLeave={() => setOpen(false)}
    >
      {children}
    </div>
  );
}

const PANEL_AWAY = { translate: "-100%", opacity: "0" };
const PANEL_SLIDE = { duration: 300, easing: bezier(EASE_IN_OUT) };

/** The compact form's navigation over the window: it slides in from the left and back out. */
function MobilePanel({ className, children }: SidebarPartProps) {
  const { open, setOpen } = useSidebar();
  const ref = useRef<HTMLDivElement>(null);
  usePresenceParts([[ref, PANEL_AWAY, () => PANEL_SLIDE]]);
  return (
    <div
      ref={ref}
      className={cn("fixed inset-0 z-[100] flex h-full w-full flex-col justify-between bg-bg-secondary p-10", className)}
    >
      <X
        role="button"
        aria-label="Close navigation"
        className="absolute top-10 right-10 z-50 h-6 w-6 cursor-pointer text-text-primary"
        onClick={() => setOpen(!open)}
      />
      {children}
    </div>
  );
}

/** The compact form: a header bar whose menu glyph opens the navigation over the window. */
export function MobileSidebar({ className, children }: SidebarPartProps) {
  const { open, setOpen } = useSidebar();
  return (
    <div
      data-testid="mobile-sidebar"
      className="flex h-10 w-full flex-row items-center justify-between bg-bg-secondary p-4 md:hidden"
    >
      <div className="z-20 flex w-full justify-end">
        <Menu
          role="button"
          aria-label="Open navigation"
          className="h-6 w-6 cursor-pointer text-text-primary"
          onClick={() => setOpen(!open)}
        />
      </div>
      <Presence>
        {open && (
          <MobilePanel key="panel" className={className}>
            {children}
          </MobilePanel>
        )}
      </Presence>
    </div>
  );
}
