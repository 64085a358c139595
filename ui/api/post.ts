import { apiRequest } from "./request";

/** A POST of an already serialised JSON body, or of none at all. */
export function post<T = unknown>(path: string, body?: string): Promise<T> {
  return apiRequest<T>(path, { method: "POST", body });
}
