/** An HTTP failure answer of the returns service. It carries only its message text. */
export class ServiceError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "ServiceError";
  }
}
