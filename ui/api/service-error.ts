/**
 * A failure answer of the returns service, or an answer with a success status that is not what
 * its endpoint sends. Callers see its message text; `status` tells a failure answer's status
 * apart for the one question of whether the service was reached (see `serviceUnreachable`).
 */
export class ServiceError extends Error {
  /** The failure answer's status; absent for a success status with an answer the desk cannot use. */
  readonly status: number | undefined;

  constructor(message: string, status?: number) {
    super(message);
    this.name = "ServiceError";
    this.status = status;
  }
}
