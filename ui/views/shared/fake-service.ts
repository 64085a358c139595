// Test support for the views: the service faked at the apiRequest boundary, so that the
// endpoint groups still build the real paths and bodies that the tests look at.
import type { Mock } from "vitest";
import type { RequestOptions } from "../../api";

export type ApiRequestMock = Mock<(path: string, options?: RequestOptions) => Promise<unknown>>;

/**
 * What the fake service answers for one "METHOD /path": a value, a failure, or a function of
 * the request's options (which carry `onArrival` for a list read as it arrives).
 */
export type FakeAnswer = unknown;

export interface SentRequest {
  method: string;
  path: string;
  body: unknown;
}

/**
 * Answers each request from the table by "METHOD /path". An Error answer rejects; a
 * function is called with the request's options for every request and its result (or
 * promise) is the answer; a
 * request the table lacks rejects, so a test never passes on an unexpected call.
 */
export function fakeService(request: ApiRequestMock, routes: Record<string, FakeAnswer>): void {
  request.mockImplementation(async (path, options) => {
    const key = `${options?.method ?? "GET"} ${path}`;
    if (!Object.hasOwn(routes, key)) throw new Error(`unexpected request ${key}`);
    const answer = routes[key];
    if (answer instanceof Error) throw answer;
    return typeof answer === "function" ? answer(options) : structuredClone(answer);
  });
}

/** The requests that reached apiRequest, bodies parsed. */
export function sentRequests(request: ApiRequestMock): SentRequest[] {
  return request.mock.calls.map(([path, options]) => ({
    method: options?.method ?? "GET",
    path,
    body: options?.body === undefined ? undefined : JSON.parse(options.body),
  }));
}

export interface Deferred<T> {
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (error: unknown) => void;
}

/** A request answer that the test settles when it chooses. */
export function deferred<T = unknown>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
