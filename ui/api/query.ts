type QueryValue = string | number | null | undefined;

/**
 * The query of a list operation in form encoding (a space as "+"), keys in the order
 * given, each only when it has a value. The "?" is always written, and a limit of 0
 * counts as no limit.
 */
export function listQuery(params: ReadonlyArray<readonly [string, QueryValue]>): string {
  const query = new URLSearchParams();
  for (const [key, value] of params) {
    const text = queryValueText(key, value);
    if (text !== undefined) query.append(key, text);
  }
  return `?${query.toString()}`;
}

function queryValueText(key: string, value: QueryValue): string | undefined {
  if (value === null || value === undefined || value === "") return undefined;
  if (typeof value === "string") return value;
  if (!Number.isFinite(value)) return undefined;
  const whole = Math.trunc(value);
  return key === "limit" && whole === 0 ? undefined : String(whole);
}

/** The search query: the text as a URI component, so a space travels as "%20", never "+". */
export function searchQuery(text: string): string {
  return `?q=${encodeURIComponent(text)}`;
}

/**
 * A record key as exactly one path segment. A key that is "." or ".." would be folded
 * into the neighbouring path by URL resolution, even percent-encoded, and so address
 * another endpoint; such a key is refused.
 */
export function pathKey(key: string | number): string {
  const text = String(key);
  if (text === "." || text === "..") throw new TypeError(`Invalid record key: "${text}"`);
  return encodeURIComponent(text);
}
