/**
 * Whether any of the texts contains the search text, ignoring case. The search text is
 * not trimmed: a typed space is part of what the operator looks for.
 */
export function matchesSearch(searchText: string, texts: ReadonlyArray<string | null | undefined>): boolean {
  if (searchText === "") return true;
  const needle = searchText.toLowerCase();
  return texts.some((text) => (text ?? "").toLowerCase().includes(needle));
}
