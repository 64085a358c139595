// Placeholder until the view is built.
export function DashboardView() {
  return null;
}
