// Amount entries are kept as the text the operator typed; these helpers read them only
// where a number is needed, so a half-typed entry never loses what was typed.

/** The leading decimal number of an entry's text, or NaN when there is none (an empty entry included). */
export function readEntryNumber(text: string): number {
  return Number.parseFloat(text);
}

/** An entry read as a number, with an empty or unreadable entry counting as 0. */
export function readEntryNumberOrZero(text: string): number {
  const value = readEntryNumber(text);
  return Number.isNaN(value) ? 0 : value;
}

/** An amount as a plain decimal entry text in its shortest form: 49.99 gives "49.99", 50 gives "50". */
export function toEntryText(amount: number): string {
  return Number.isFinite(amount) ? String(amount) : "";
}
