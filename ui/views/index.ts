export { DashboardView } from "./dashboard-view";
export { ReturnsView } from "./returns-view";
export { RmasView } from "./rmas-view";
export { InspectionsView } from "./inspections-view";
export { RefundsView } from "./refunds-view";
