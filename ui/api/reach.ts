import { ServiceError } from "./service-error";

/**
 * Whether a failed request means the desk got no usable answer from the returns service: the
 * connection failed (no route, refused, a certificate the web view does not trust, blocked by
 * the page's policy), the service or a proxy before it answered with a server failure (5xx), or
 * the answer could not be read. A 4xx is an answer: the service was reached and refused that
 * request, so it is not reported as unreachable.
 */
export function serviceUnreachable(error: unknown): boolean {
  if (!(error instanceof ServiceError)) return true;
  return error.status === undefined || error.status >= 500;
}
