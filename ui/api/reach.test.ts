import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { serviceUnreachable } from "./reach";
import { returnsApi } from "./returns";

let fetchMock: ReturnType<typeof vi.fn<() => Promise<Response>>>;

beforeEach(() => {
  fetchMock = vi.fn<() => Promise<Response>>();
  vi.stubGlobal("fetch", fetchMock);
});

afterEach(() => vi.unstubAllGlobals());

/** The failure a list request meets when the network layer answers so. */
async function failureOf(answer: () => Promise<Response>): Promise<unknown> {
  fetchMock.mockImplementation(answer);
  return returnsApi.list({ limit: 100 }).then(
    () => {
      throw new Error("the request succeeded");
    },
    (error: unknown) => error,
  );
}

describe("serviceUnreachable", () => {
  it.each([
    // The web view gives a refused connection and an untrusted certificate the same TypeError.
    { case: "a failed connection", answer: () => Promise.reject(new TypeError("Failed to fetch")) },
    { case: "a proxy's 502 page", answer: async () => new Response("<h1>Bad gateway</h1>", { status: 502 }) },
    { case: "a 503 while the database is away", answer: async () => Response.json({ error: "database unavailable" }, { status: 503 }) },
    { case: "a 500 of the service", answer: async () => Response.json({}, { status: 500 }) },
    { case: "a success without a body", answer: async () => new Response(null, { status: 200 }) },
    { case: "a success that is not JSON", answer: async () => new Response("<html></html>", { status: 200 }) },
    { case: "a success that is not a list", answer: async () => Response.json({ items: [] }) },
  ])("counts $case as the service not reached", async ({ answer }) => {
    expect(serviceUnreachable(await failureOf(answer))).toBe(true);
  });

  it.each([
    { status: 400, error: "limit must be from 1 to 1000" },
    { status: 404, error: "no such return" },
    { status: 409, error: "Return RMA-2026-000001 is REFUNDED" },
    { status: 413, error: "body too large" },
  ])("counts a $status answer as the service reached", async ({ status, error }) => {
    expect(serviceUnreachable(await failureOf(async () => Response.json({ error }, { status })))).toBe(false);
  });
});
