// Placeholder until the view is built.
export function InspectionsView() {
  return null;
}
