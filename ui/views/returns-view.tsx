// Placeholder until the view is built.
export function ReturnsView() {
  return null;
}
