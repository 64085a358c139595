import type { RmaReceiveRequest, RmaRecord, RmaStats } from "../model";
import { jsonBody, type FieldList } from "./json-body";
import { pathKey } from "./query";
import { apiRequest } from "./request";

const RECEIVE_FIELDS: FieldList<RmaReceiveRequest> = [
  ["receivedBy", "required"],
  ["returnLocation", "optional"],
  ["notes", "optional"],
];

// RMAs are addressed by their rmaNumber.
export const rmasApi = {
  list: () => apiRequest<RmaRecord[]>("/rmas"),
  get: async (rmaNumber: string) => apiRequest<RmaRecord>(`/rmas/${pathKey(rmaNumber)}`),
  create: (record: Partial<RmaRecord>) => apiRequest<RmaRecord>("/rmas", { method: "POST", body: JSON.stringify(record) }),
  validate: async (rmaNumber: string) => apiRequest<unknown>(`/rmas/${pathKey(rmaNumber)}/validate`, { method: "POST" }),
  receive: async (rmaNumber: string, receipt: RmaReceiveRequest) =>
    apiRequest<unknown>(`/rmas/${pathKey(rmaNumber)}/receive`, {
      method: "POST",
      body: jsonBody(receipt, RECEIVE_FIELDS),
    }),
  cancel: async (rmaNumber: string, reason: string) =>
    apiRequest<unknown>(`/rmas/${pathKey(rmaNumber)}/cancel`, { method: "POST", body: JSON.stringify({ reason }) }),
  extend: async (rmaNumber: string, days: number) =>
    apiRequest<unknown>(`/rmas/${pathKey(rmaNumber)}/extend`, { method: "POST", body: JSON.stringify({ days }) }),
  getStats: () => apiRequest<RmaStats>("/rmas/stats"),
};
