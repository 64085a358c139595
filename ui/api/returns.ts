import type { HistoryEntry, RecordId, ReturnCreateRequest, ReturnListQuery, ReturnRecord, ReturnStats } from "../model";
import { jsonBody, type FieldList } from "./json-body";
import { post } from "./post";
import { listQuery, pathKey, searchQuery } from "./query";
import { listRequest } from "./list-request";
import { apiRequest } from "./request";

const CREATE_FIELDS: FieldList<ReturnCreateRequest> = [
  ["type", "required"],
  ["customerName", "optional"],
  ["customerEmail", "optional"],
  ["orderId", "optional"],
  ["reason", "required"],
  ["reasonDetails", "optional"],
  ["originalPrice", "required"],
  ["notes", "optional"],
];

export const returnsApi = {
  list: (filter: ReturnListQuery = {}) =>
    listRequest<ReturnRecord>(
      `/returns${listQuery([
        ["status", filter.status],
        ["type", filter.type],
        ["reason", filter.reason],
        ["limit", filter.limit],
      ])}`,
    ),
  get: async (key: RecordId) => apiRequest<ReturnRecord>(`/returns/${pathKey(key)}`),
  create: (record: ReturnCreateRequest) =>
    post<ReturnRecord>("/returns", jsonBody(record, CREATE_FIELDS)),
  update: async (key: RecordId, changes: Partial<ReturnRecord>) =>
    apiRequest<ReturnRecord>(`/returns/${pathKey(key)}`, { method: "PUT", body: JSON.stringify(changes) }),
  delete: async (key: RecordId) => apiRequest<unknown>(`/returns/${pathKey(key)}`, { method: "DELETE" }),
  getPending: () => listRequest<ReturnRecord>("/returns/pending"),
  getAwaitingInspection: () => listRequest<ReturnRecord>("/returns/awaiting-inspection"),
  getAwaitingRefund: () => listRequest<ReturnRecord>("/returns/awaiting-refund"),
  getToday: () => listRequest<ReturnRecord>("/returns/today"),
  search: (text: string) => listRequest<ReturnRecord>(`/returns/search${searchQuery(text)}`),
  getStats: () => apiRequest<ReturnStats>("/returns/stats"),
  history: async (key: RecordId) => apiRequest<HistoryEntry[]>(`/returns/${pathKey(key)}/history`),
};
