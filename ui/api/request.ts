import { API_BASE_URL } from "./base-url";
import { readListAnswer } from "./read-list-answer";
import { ServiceError } from "./service-error";

export interface RequestOptions {
  /** GET when absent. */
  method?: string;
  /** A JSON text the caller has already serialised. */
  body?: string;
  /** Laid over the default fields; a field of the same name replaces the default. */
  headers?: Record<string, string>;
  /**
   * For an answer that is a JSON array: called with the records so far each time more of them
   * have arrived (the same array each time, grown in place, which the request completes with),
   * so a long list can be drawn before its end is in. An answer that is not a whole array of
   * objects fails the request as an unreadable answer does.
   */
  onArrival?: (soFar: readonly unknown[]) => void;
}

/**
 * Sends one request to the returns service and completes with the parsed JSON answer.
 *
 * A failure status becomes a ServiceError carrying the service's `error` text; network
 * failures and an unreadable success body reach the caller unchanged. Nothing is retried,
 * cached or timed out here: every caller decides for itself what a failure means.
 */
export async function apiRequest<T = unknown>(path: string, options: RequestOptions = {}): Promise<T> {
  const headers = new Headers({ "Content-Type": "application/json" });
  for (const [name, value] of Object.entries(options.headers ?? {})) headers.set(name, value);

  const response = await fetch(API_BASE_URL + path, {
    method: options.method ?? "GET",
    body: options.body,
    headers,
    // The service takes no credentials; never let cookies of its origin ride along.
    credentials: "omit",
  });

  if (!response.ok) throw new ServiceError(await failureMessage(response), response.status);
  if (options.onArrival) return (await readListAnswer(response, options.onArrival)) as T;
  return (await response.json()) as T;
}

async function failureMessage(response: Response): Promise<string> {
  const body: unknown = await response.json().catch(() => ({ error: "Unknown error" }));
  const error = isJsonObject(body) ? body.error : undefined;
  return typeof error === "string" && error !== "" ? error : `API Error: ${response.status}`;
}

function isJsonObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}
