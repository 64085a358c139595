import type { RmaReceiveRequest, RmaRecord, RmaStats } from "../model";
import { jsonBody, type FieldList } from "./json-body";
import { labelUrl, printLabel } from "./label-printing";
import { post } from "./post";
import { pathKey } from "./query";
import { listRequest } from "./list-request";
import { apiRequest } from "./request";

const RECEIVE_FIELDS: FieldList<RmaReceiveRequest> = [
  ["receivedBy", "required"],
  ["returnLocation", "optional"],
  ["notes", "optional"],
];

// RMAs are addressed by their rmaNumber.
export const rmasApi = {
  // The whole list, which grows without bound: `onArrival` sees it while it arrives.
  list: (onArrival?: (soFar: readonly RmaRecord[]) => void) => listRequest<RmaRecord>("/rmas", onArrival),
  get: async (rmaNumber: string) => apiRequest<RmaRecord>(`/rmas/${pathKey(rmaNumber)}`),
  create: (record: Partial<RmaRecord>) => post<RmaRecord>("/rmas", JSON.stringify(record)),
  validate: async (rmaNumber: string) => post(`/rmas/${pathKey(rmaNumber)}/validate`),
  receive: async (rmaNumber: string, receipt: RmaReceiveRequest) =>
    post(`/rmas/${pathKey(rmaNumber)}/receive`, jsonBody(receipt, RECEIVE_FIELDS)),
  cancel: async (rmaNumber: string, reason: string) =>
    post(`/rmas/${pathKey(rmaNumber)}/cancel`, JSON.stringify({ reason })),
  extend: async (rmaNumber: string, days: number) =>
    post(`/rmas/${pathKey(rmaNumber)}/extend`, JSON.stringify({ days })),
  getStats: () => apiRequest<RmaStats>("/rmas/stats"),
  labelUrl,
  printLabel,
};
