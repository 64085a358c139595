/** Shown for a date that is absent or cannot be read; views call this on every record. */
export const NO_DATE_TEXT = "N/A";

const DAYS_IN_MONTH = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];
const MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

// ISO 8601 calendar date, optionally with a time of day and a zone designator.
const ISO_DATE_TIME =
  /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?(Z|[+-]\d{2}(?::?\d{2})?)?)?$/i;

/**
 * "Mar 7, 2025" in the machine's local time zone; no time of day.
 *
 * A text with "Z" or an offset is that instant; one without is local time, and a date
 * alone is local midnight, so it shows as the day it names in every zone. Reading the
 * text here rather than through Date.parse keeps WebKit and Chromium in agreement.
 */
export function formatDate(value: string | Date | null | undefined): string {
  const date = value instanceof Date ? value : parseIsoDateTime(value);
  if (date === undefined || Number.isNaN(date.getTime())) return NO_DATE_TEXT;
  const year = String(date.getFullYear()).padStart(4, "0");
  return `${MONTHS[date.getMonth()]} ${date.getDate()}, ${year}`;
}

/** "2:05 PM" in the machine's local time zone; NO_DATE_TEXT as formatDate gives it. */
export function formatTime(value: string | null | undefined): string {
  const date = parseIsoDateTime(value);
  if (date === undefined || Number.isNaN(date.getTime())) return NO_DATE_TEXT;
  const hour = date.getHours() % 12 || 12;
  return `${hour}:${String(date.getMinutes()).padStart(2, "0")} ${date.getHours() < 12 ? "AM" : "PM"}`;
}

/** Reads an ISO 8601 date or date-time text; undefined when it is not one or names no real moment. */
export function parseIsoDateTime(text: unknown): Date | undefined {
  if (typeof text !== "string") return undefined;
  const match = ISO_DATE_TIME.exec(text.trim());
  if (!match) return undefined;
  const [year, month, day, hour, minute, second] = match.slice(1, 7).map((part) => Number(part ?? 0));
  const millis = Math.floor(Number(`0.${match[7] ?? "0"}`) * 1000);
  const zone = match[8];
  if (!isRealTime(year, month, day, hour, minute, second)) return undefined;
  if (zone !== undefined && !(Math.abs(zoneOffsetMinutes(zone)) < 24 * 60)) return undefined;

  const date = new Date(0);
  if (zone === undefined) {
    // setFullYear, unlike the Date constructor, leaves years below 100 as they are.
    date.setFullYear(year, month - 1, day);
    date.setHours(hour, minute, second, millis);
    return date;
  }
  date.setUTCFullYear(year, month - 1, day);
  date.setUTCHours(hour, minute, second, millis);
  return new Date(date.getTime() - zoneOffsetMinutes(zone) * 60_000);
}

function isRealTime(year: number, month: number, day: number, hour: number, minute: number, second: number): boolean {
  if (month < 1 || month > 12) return false;
  const daysInMonth = DAYS_IN_MONTH[month - 1] + (month === 2 && isLeapYear(year) ? 1 : 0);
  const endOfDay = hour === 24 && minute === 0 && second === 0;
  return day >= 1 && day <= daysInMonth && (hour < 24 || endOfDay) && minute < 60 && second < 60;
}

function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

function zoneOffsetMinutes(zone: string): number {
  if (zone.toUpperCase() === "Z") return 0;
  const sign = zone[0] === "-" ? -1 : 1;
  const digits = zone.slice(1).replace(":", "");
  const hours = Number(digits.slice(0, 2));
  const minutes = Number(digits.slice(2) || "0");
  if (minutes >= 60) return Number.NaN;
  return sign * (hours * 60 + minutes);
}
