/** Shown for an amount that is not a finite number, rather than "$NaN" or a made-up $0.00. */
export const UNFORMATTABLE_TEXT = "N/A";

/**
 * US dollars in US English: "$1,234.50", "-$12.50".
 *
 * Rounding to cents works on the shortest decimal form of the number (what String(n)
 * prints), halves away from zero, so 1.005 shows as $1.01 although the double stored for
 * it lies just below. Doing the digits here instead of through Intl keeps the text the
 * same in every engine the interface runs in.
 */
export function formatCurrency(amount: number): string {
  if (typeof amount !== "number" || !Number.isFinite(amount)) return UNFORMATTABLE_TEXT;
  const { whole, cents } = roundToCents(String(Math.abs(amount)));
  // An amount that rounds to nothing is shown unsigned: "-$0.00" would read as a debt.
  const negative = amount < 0 && (whole !== "0" || cents !== "00");
  return `${negative ? "-" : ""}$${groupThousands(whole)}.${cents}`;
}

/** Splits a non-negative decimal text ("1234.5", "1.5e-7", "1e+21") into digits and the place of the point. */
function decimalDigits(text: string): { digits: string; point: number } {
  const [mantissa, exponent = "0"] = text.split("e");
  const [integer, fraction = ""] = mantissa.split(".");
  return { digits: integer + fraction, point: integer.length + Number(exponent) };
}

function roundToCents(text: string): { whole: string; cents: string } {
  let { digits, point } = decimalDigits(text);
  // Pad so that at least one digit stands before the point and three after it.
  if (point < 1) {
    digits = "0".repeat(1 - point) + digits;
    point = 1;
  }
  digits = digits.padEnd(point + 3, "0");
  const kept = BigInt(digits.slice(0, point + 2));
  const roundsUp = digits[point + 2] >= "5";
  const total = (kept + (roundsUp ? 1n : 0n)).toString().padStart(3, "0");
  return { whole: total.slice(0, -2), cents: total.slice(-2) };
}

function groupThousands(whole: string): string {
  return whole.replace(/\B(?=(\d{3})+$)/g, ",");
}
