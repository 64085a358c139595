/**
 * How a field of a request record goes on the wire:
 * - "required": always written as given;
 * - "optional": left out when absent, null or empty text (blank text is sent as typed);
 * - "positive": an amount left out unless it is a number above 0;
 * - "nullable": written as null when it is absent or not a finite number.
 */
export type FieldRule = "required" | "optional" | "positive" | "nullable";

export type FieldList<T> = ReadonlyArray<readonly [keyof T & string, FieldRule]>;

/**
 * The JSON text of a request record with its fields in the order of `fields`. Fields
 * that are not listed are not sent; the record types keep callers from passing any.
 */
export function jsonBody<T extends object>(record: T, fields: FieldList<T>): string {
  const out: Record<string, unknown> = {};
  for (const [name, rule] of fields) {
    const value: unknown = record[name];
    if (keepsField(rule, value)) out[name] = rule === "nullable" && !isAmount(value) ? null : value;
  }
  return JSON.stringify(out);
}

function keepsField(rule: FieldRule, value: unknown): boolean {
  switch (rule) {
    case "required":
    case "nullable":
      return true;
    case "optional":
      return value !== undefined && value !== null && value !== "";
    case "positive":
      return isAmount(value) && value > 0;
  }
}

function isAmount(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}
