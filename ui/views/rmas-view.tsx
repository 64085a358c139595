// Placeholder until the view is built.
export function RmasView() {
  return null;
}
