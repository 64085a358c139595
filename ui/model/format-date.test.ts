import { afterEach, describe, expect, it } from "vitest";
import { formatDate, formatTime, NO_DATE_TEXT, parseIsoDateTime } from "./format-date";

const originalZone = process.env.TZ;

/**
 * Node re-reads TZ when it is assigned, so the local zone really changes for the Date
 * methods that formatDate uses. The offset check makes sure of that instead of assuming it.
 */
function inTimeZone(zone: string, offsetMinutesWestOfUtc: number) {
  process.env.TZ = zone;
  expect(new Date(Date.UTC(2025, 0, 15, 12)).getTimezoneOffset()).toBe(offsetMinutesWestOfUtc);
}

afterEach(() => {
  if (originalZone === undefined) delete process.env.TZ;
  else process.env.TZ = originalZone;
});

describe("formatDate", () => {
  const zones: Array<[string, number]> = [
    ["UTC", 0],
    ["America/New_York", 300],
    ["America/Los_Angeles", 480],
    ["Asia/Tokyo", -540],
    ["Pacific/Kiritimati", -840],
  ];

  // [text, expected per zone in the order above]
  it.each<[string, string[]]>([
    ["2025-03-07T02:00:00Z", ["Mar 7, 2025", "Mar 6, 2025", "Mar 6, 2025", "Mar 7, 2025", "Mar 7, 2025"]],
    ["2025-03-07T02:00:00.123456Z", ["Mar 7, 2025", "Mar 6, 2025", "Mar 6, 2025", "Mar 7, 2025", "Mar 7, 2025"]],
    ["2025-12-31T23:30:00Z", ["Dec 31, 2025", "Dec 31, 2025", "Dec 31, 2025", "Jan 1, 2026", "Jan 1, 2026"]],
    ["2025-03-07T02:00:00+05:00", ["Mar 6, 2025", "Mar 6, 2025", "Mar 6, 2025", "Mar 7, 2025", "Mar 7, 2025"]],
    ["2025-03-06T22:00:00-0500", ["Mar 7, 2025", "Mar 6, 2025", "Mar 6, 2025", "Mar 7, 2025", "Mar 7, 2025"]],
    // Without an offset the text is local time, and a date alone is local midnight: same day everywhere.
    ["2025-03-07T02:00:00", ["Mar 7, 2025", "Mar 7, 2025", "Mar 7, 2025", "Mar 7, 2025", "Mar 7, 2025"]],
    ["2025-03-07", ["Mar 7, 2025", "Mar 7, 2025", "Mar 7, 2025", "Mar 7, 2025", "Mar 7, 2025"]],
    ["2024-02-29T12:00:00Z", ["Feb 29, 2024", "Feb 29, 2024", "Feb 29, 2024", "Feb 29, 2024", "Mar 1, 2024"]],
  ])("shows %s by the local zone", (text, expected) => {
    zones.forEach(([zone, offset], index) => {
      inTimeZone(zone, offset);
      expect(formatDate(text), zone).toBe(expected[index]);
    });
  });

  it("names every month by its abbreviation", () => {
    inTimeZone("UTC", 0);
    const months = Array.from({ length: 12 }, (_, month) => formatDate(`2025-${String(month + 1).padStart(2, "0")}-01T00:00:00Z`));
    expect(months.map((text) => text.split(" ")[0])).toEqual([
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
    ]);
  });

  it("keeps four digits for early years", () => {
    inTimeZone("UTC", 0);
    expect(formatDate("0099-07-04T00:00:00Z")).toBe("Jul 4, 0099");
  });

  it("takes a Date as the instant it holds", () => {
    inTimeZone("America/New_York", 300);
    expect(formatDate(new Date(Date.UTC(2025, 2, 7, 2)))).toBe("Mar 6, 2025");
  });

  it.each<[string, unknown]>([
    ["nothing", undefined],
    ["null", null],
    ["empty text", ""],
    ["free text", "yesterday"],
    ["a number", 1741312800000],
    ["an invalid Date", new Date(Number.NaN)],
    ["a month that does not exist", "2025-13-01T00:00:00Z"],
    ["a day that does not exist", "2025-02-29T00:00:00Z"],
    ["an hour that does not exist", "2025-03-07T25:00:00Z"],
    ["an offset that does not exist", "2025-03-07T02:00:00+05:99"],
    ["a US-style date", "03/07/2025"],
    ["an offset of a whole day", "2025-03-07T02:00:00+24:00"],
  ])("shows N/A for %s and never throws", (_case, value) => {
    expect(formatDate(value as string)).toBe("N/A");
  });
});

describe("parseIsoDateTime", () => {
  it.each<[string, number]>([
    ["2025-03-07T02:00:00Z", Date.UTC(2025, 2, 7, 2)],
    ["2025-03-07T02:00Z", Date.UTC(2025, 2, 7, 2)],
    ["2025-03-07t02:00:00.5z", Date.UTC(2025, 2, 7, 2, 0, 0, 500)],
    ["2025-03-07 02:00:00+01", Date.UTC(2025, 2, 7, 1)],
    ["2025-03-07T24:00:00Z", Date.UTC(2025, 2, 8)],
  ])("reads %s as its instant", (text, instant) => {
    expect(parseIsoDateTime(text)?.getTime()).toBe(instant);
  });
});

describe("formatTime", () => {
  it.each<[string, string, string]>([
    ["2025-03-07T00:05:00Z", "UTC", "12:05 AM"],
    ["2025-03-07T12:00:00Z", "UTC", "12:00 PM"],
    ["2025-03-07T14:05:59.999Z", "UTC", "2:05 PM"],
    ["2025-03-07T14:05:00Z", "America/New_York", "9:05 AM"],
    ["2025-03-07T14:05:00Z", "Asia/Tokyo", "11:05 PM"],
  ])("shows %s in %s as %s", (text, zone, expected) => {
    process.env.TZ = zone;
    expect(formatTime(text)).toBe(expected);
  });

  it.each([null, undefined, "", "yesterday", "2025-02-30T10:00:00Z"])("shows %j as the missing-date text", (value) => {
    expect(formatTime(value)).toBe(NO_DATE_TEXT);
  });
});
