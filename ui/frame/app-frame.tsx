import { useState } from "react";
import { BrowserRouter } from "react-router";
import { Logo, LogoIcon } from "./logo";
import { NAV_LINKS } from "./nav-links";
import { RevealText } from "./reveal-text";
import { RouteView } from "./route-view";
import { Sidebar, useSidebar } from "./sidebar-context";
import { SidebarBody } from "./sidebar-body";
import { SidebarLink } from "./sidebar-link";

export const VERSION_LABEL = "Kestrix v1.0.0";

function NavigationBlock() {
  const { open } = useSidebar();
  return (
    <div className="flex flex-1 flex-col overflow-x-hidden overflow-y-auto">
      {open ? <Logo /> : <LogoIcon />}
      <nav className="mt-8 flex flex-col gap-2">
        {NAV_LINKS.map((link) => (
          <SidebarLink key={link.path} link={link} />
        ))}
      </nav>
    </div>
  );
}

function VersionBlock() {
  // Follows `open` even when the sidebar does not animate.
  const { open } = useSidebar();
  return (
    <div>
      <RevealText shown={open} className="px-3 py-2 text-xs text-text-muted">
        {VERSION_LABEL}
      </RevealText>
    </div>
  );
}

/** The frame under whatever router the caller provides (tests use an in-memory one). */
export function FrameLayout() {
  const [open, setOpen] = useState(false);
  return (
    <div className="flex h-screen w-full flex-col overflow-hidden bg-bg-primary md:flex-row">
      <Sidebar open={open} setOpen={setOpen}>
        <SidebarBody className="justify-between gap-10">
          <NavigationBlock />
          <VersionBlock />
        </SidebarBody>
      </Sidebar>
      <main className="h-full min-w-0 flex-1 overflow-y-auto">
        <RouteView />
      </main>
    </div>
  );
}

/** The root of the interface: the frame under navigation by the document's path. */
export function AppFrame() {
  return (
    <BrowserRouter>
      <FrameLayout />
    </BrowserRouter>
  );
}
