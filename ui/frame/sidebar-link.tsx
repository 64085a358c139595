import { useLocation, useNavigate } from "react-router";
import { cn } from "../kit";
import type { NavLink } from "./nav-links";
import { isPlainClick } from "./plain-click";
import { RevealText } from "./reveal-text";
import { isActiveLink } from "./route-match";
import { useSidebar } from "./sidebar-context";

export function SidebarLink({ link }: { link: NavLink }) {
  const { open, animate } = useSidebar();
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const active = isActiveLink(pathname, link);
  const Icon = link.icon;
  return (
    // A plain anchor led by the router's navigation: the router's own link component brings
    // route discovery and prefetching, a tenth of its weight in the bundle, none of it used here.
    <a
      href={link.path}
      onClick={(event) => {
        if (!isPlainClick(event)) return;
        event.preventDefault();
        // Choosing the route already shown must not pile up history entries.
        navigate(link.path, { replace: active });
      }}
      aria-current={active ? "page" : undefined}
      // The label is hidden while the sidebar is narrow; the link keeps its name.
      aria-label={link.label}
      className={cn(
        "flex items-center justify-start gap-2 rounded-lg px-3 py-2 transition-all duration-150",
        active
          ? "bg-bm-yellow text-bm-black"
          : "text-text-secondary hover:bg-bg-tertiary hover:text-text-primary",
      )}
    >
      <Icon className="h-5 w-5 shrink-0" aria-hidden="true" />
      <RevealText shown={animate ? open : true} className="text-sm whitespace-pre">
        {link.label}
      </RevealText>
    </a>
  );
}
