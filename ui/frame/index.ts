export { AppFrame, FrameLayout, VERSION_LABEL } from "./app-frame";
export { NAV_LINKS } from "./nav-links";
export type { NavLink } from "./nav-links";
export { isActiveLink, matchRoute, normaliseRoutePath } from "./route-match";
export { Sidebar, SidebarProvider, useSidebar } from "./sidebar-context";
export type { SidebarProviderProps, SidebarState } from "./sidebar-context";
export { DesktopSidebar, MobileSidebar, SidebarBody } from "./sidebar-body";
export { SidebarLink } from "./sidebar-link";
export { Logo, LogoIcon } from "./logo";
