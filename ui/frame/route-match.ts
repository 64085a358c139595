import { NAV_LINKS, type NavLink } from "./nav-links";

/** "/Returns//" → "/returns"; "" and "///" → "/". */
export function normaliseRoutePath(pathname: string): string {
  const trimmed = pathname.replace(/\/+$/, "").toLowerCase();
  return trimmed === "" ? "/" : trimmed;
}

/** The route a path shows, ignoring letter case and trailing slashes; none for other paths. */
export function matchRoute(pathname: string): NavLink | undefined {
  const wanted = normaliseRoutePath(pathname);
  return NAV_LINKS.find((link) => link.path === wanted);
}

/** A sidebar entry is highlighted only when the path is exactly its own. */
export function isActiveLink(pathname: string, link: NavLink): boolean {
  return pathname === link.path;
}
