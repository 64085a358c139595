/**
 * The RMA number in what a scanner (or a person) typed: scanners add spaces or a line end,
 * a QR code may carry the number with whitespace around or inside it, and a keyboard with
 * Caps Lock off gives the prefix in lower case. RMA numbers hold no whitespace and only
 * upper-case letters, so both go. Undefined when nothing is left.
 */
export function normaliseScanCode(typed: string): string | undefined {
  const code = typed.replace(/\s+/g, "").toUpperCase();
  return code === "" ? undefined : code;
}
