export { API_BASE_URL } from "./base-url";
export { apiRequest } from "./request";
export type { RequestOptions } from "./request";
export { ServiceError } from "./service-error";
export { serviceUnreachable } from "./reach";
export { returnsApi } from "./returns";
export { rmasApi } from "./rmas";
export { inspectionsApi } from "./inspections";
export { refundsApi } from "./refunds";
