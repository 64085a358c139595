/**
 * Reads a code table by a code that came from the service. Codes are data from outside,
 * so a code the table lacks (or a name like "toString" that only the prototype knows)
 * yields undefined instead of a label, style or icon.
 */
export function lookupCode<V>(table: Readonly<Record<string, V>>, code: unknown): V | undefined {
  return typeof code === "string" && Object.hasOwn(table, code) ? table[code] : undefined;
}

/** The entries of a code table in table order, for selection lists and tab bars. */
export function tableEntries<K extends string, V>(table: Readonly<Record<K, V>>): Array<[K, V]> {
  return Object.entries(table) as Array<[K, V]>;
}

/** The codes of a code table in table order. */
export function tableCodes<K extends string>(table: Readonly<Record<K, unknown>>): K[] {
  return Object.keys(table) as K[];
}
