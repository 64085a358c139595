export { DashboardView } from "./dashboard/dashboard-view";
export { ReturnsView } from "./returns/returns-view";
export { RmasView } from "./rmas/rmas-view";
export { InspectionsView } from "./inspections/inspections-view";
export { RefundsView } from "./refunds/refunds-view";
