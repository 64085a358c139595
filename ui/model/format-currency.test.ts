import { describe, expect, it } from "vitest";
import { formatCurrency } from "./format-currency";

describe("formatCurrency", () => {
  it.each<[number, string]>([
    [0, "$0.00"],
    [-0, "$0.00"],
    [0.5, "$0.50"],
    [-0.5, "-$0.50"],
    [-12.5, "-$12.50"],
    [999.99, "$999.99"],
    [1000, "$1,000.00"],
    [1234.5, "$1,234.50"],
    [1234567.891, "$1,234,567.89"],
    [-1234567.891, "-$1,234,567.89"],
    // Halves round away from zero on the shortest decimal form, not on the stored double.
    [1.005, "$1.01"],
    [-1.005, "-$1.01"],
    [1.015, "$1.02"],
    [8.345, "$8.35"],
    [0.125, "$0.13"],
    [2.675, "$2.68"],
    [0.995, "$1.00"],
    [999.995, "$1,000.00"],
    [1.0049, "$1.00"],
    [0.1 + 0.2, "$0.30"],
    // Amounts too small to reach a cent show no sign.
    [-0.004, "$0.00"],
    [-0.005, "-$0.01"],
    [5e-7, "$0.00"],
    [1.5e-7, "$0.00"],
    // Exponent forms of large amounts keep every digit.
    [1e21, "$1,000,000,000,000,000,000,000.00"],
    [-2.5e22, "-$25,000,000,000,000,000,000,000.00"],
    [123456789012345680000, "$123,456,789,012,345,680,000.00"],
    [Number.MAX_SAFE_INTEGER, "$9,007,199,254,740,991.00"],
  ])("shows %s as %s", (amount, text) => {
    expect(formatCurrency(amount)).toBe(text);
  });

  it("writes every digit of the largest amount with grouping", () => {
    const text = formatCurrency(Number.MAX_VALUE);
    expect(text).toMatch(/^\$179,769,313,486,231,570(,000)+\.00$/);
    expect(text.replace(/\D/g, "")).toHaveLength(309 + 2);
  });

  it.each<[string, unknown]>([
    ["NaN", Number.NaN],
    ["Infinity", Number.POSITIVE_INFINITY],
    ["-Infinity", Number.NEGATIVE_INFINITY],
    ["undefined", undefined],
    ["null", null],
    ["a numeric text", "12.5"],
  ])("shows N/A for %s instead of a made-up amount", (_case, amount) => {
    expect(formatCurrency(amount as number)).toBe("N/A");
  });
});
