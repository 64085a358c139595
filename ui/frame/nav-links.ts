import { ClipboardCheck, DollarSign, FileCheck, LayoutDashboard, RotateCcw, type LucideIcon } from "lucide-react";
import type { ComponentType } from "react";
import { DashboardView, InspectionsView, RefundsView, ReturnsView, RmasView } from "../views";

export interface NavLink {
  label: string;
  path: string;
  icon: LucideIcon;
  view: ComponentType;
}

/** The sidebar entries, top to bottom, and the one route each of them leads to. */
export const NAV_LINKS: readonly NavLink[] = [
  { label: "Dashboard", path: "/", icon: LayoutDashboard, view: DashboardView },
  { label: "Returns", path: "/returns", icon: RotateCcw, view: ReturnsView },
  { label: "RMAs", path: "/rmas", icon: FileCheck, view: RmasView },
  { label: "Inspections", path: "/inspections", icon: ClipboardCheck, view: InspectionsView },
  { label: "Refunds", path: "/refunds", icon: DollarSign, view: RefundsView },
];
