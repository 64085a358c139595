// Placeholder until the view is built.
export function RefundsView() {
  return null;
}
