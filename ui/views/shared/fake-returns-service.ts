// Test support for the inspections and refunds pages: a fake returns service behind the
// one request function, so the endpoint groups still build the real paths and bodies.
// A test mocks "../api/request" (relative to itself) with `{ apiRequest: vi.fn() }` and
// then calls `fakeReturnsService`.
import { vi } from "vitest";
import { apiRequest } from "../../api/request";

export interface SentRequest {
  method: string;
  path: string;
  /** The parsed JSON body, or undefined for a request without one. */
  body: unknown;
}

/**
 * The answer to one "METHOD /path": a value, an Error to fail with, or a function of the
 * request that returns either (or a promise of either, for answers that arrive late).
 */
export type Route = unknown;

// Answers that arrive late are promises the test settles itself.
export { deferred } from "./fake-service";

/**
 * Answers every request from `routes`, read at the moment of the request so a test can
 * change what the service holds between steps. A request without a route fails, so an
 * unexpected request never passes unnoticed. Returns the requests as they were sent.
 */
export function fakeReturnsService(routes: Record<string, Route>): SentRequest[] {
  const sent: SentRequest[] = [];
  vi.mocked(apiRequest).mockImplementation(async (path, options = {}) => {
    const request: SentRequest = {
      method: options.method ?? "GET",
      path,
      body: options.body === undefined ? undefined : JSON.parse(options.body),
    };
    sent.push(request);
    const key = `${request.method} ${path}`;
    if (!Object.hasOwn(routes, key)) throw new Error(`unexpected request ${key}`);
    const route = routes[key];
    const answer = typeof route === "function" ? await route(request) : route;
    if (answer instanceof Error) throw answer;
    return answer;
  });
  return sent;
}

/** The requests that changed something (everything but the list fetches). */
export function actionsOf(sent: readonly SentRequest[]): SentRequest[] {
  return sent.filter((request) => request.method !== "GET");
}
