// Rules that every instance of an effect shares are written into the document once, as a
// style element, rather than onto each element: a list of a hundred cards then sets only what
// differs between its cards, and the browser reads the shared values once.

const written = new WeakMap<Document, Set<string>>();

/** Adds `rules` to the document under `name`, unless rules of that name are already there. */
export function writeRulesOnce(document: Document, name: string, rules: () => string): void {
  let names = written.get(document);
  if (!names) {
    names = new Set();
    written.set(document, names);
  }
  if (names.has(name)) return;
  names.add(name);
  const style = document.createElement("style");
  style.setAttribute("data-rules", name);
  style.textContent = rules();
  document.head.append(style);
}
