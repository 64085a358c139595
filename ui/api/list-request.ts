import { apiRequest } from "./request";
import { ServiceError } from "./service-error";

/**
 * GETs an endpoint that answers with a list. Anything but a JSON array (null, an object, a
 * proxy's page parsed as text) fails like a failure answer would, so every view meets it on
 * its documented failure path and never in its drawing code. With `onArrival` the records are
 * handed over as they arrive (see `RequestOptions.onArrival`).
 */
export async function listRequest<T>(path: string, onArrival?: (soFar: readonly T[]) => void): Promise<T[]> {
  const answer: unknown = await apiRequest(path, onArrival && { onArrival: onArrival as (soFar: readonly unknown[]) => void });
  if (!Array.isArray(answer)) throw new ServiceError(`Expected a list from ${path}, got ${describe(answer)}`);
  return answer as T[];
}

function describe(answer: unknown): string {
  if (answer === null) return "null";
  return typeof answer === "object" ? "an object" : `a ${typeof answer}`;
}
