import type {
  RecordId,
  RefundApproveFullRequest,
  RefundApproveRequest,
  RefundDenyRequest,
  RefundListQuery,
  RefundProcessRequest,
  RefundRecord,
  RefundStats,
} from "../model";
import { jsonBody, type FieldList } from "./json-body";
import { post } from "./post";
import { listQuery, pathKey } from "./query";
import { listRequest } from "./list-request";
import { apiRequest } from "./request";

const APPROVE_FIELDS: FieldList<RefundApproveRequest> = [
  ["returnId", "required"],
  ["refundType", "required"],
  ["refundAmount", "nullable"],
  ["restockingFee", "positive"],
  ["shippingRefund", "positive"],
  ["approvedBy", "required"],
  ["notes", "optional"],
];

const APPROVE_FULL_FIELDS: FieldList<RefundApproveFullRequest> = [
  ["returnId", "required"],
  ["approvedBy", "required"],
  ["includeShipping", "required"],
];

const DENY_FIELDS: FieldList<RefundDenyRequest> = [
  ["returnId", "required"],
  ["reason", "required"],
];

const PROCESS_FIELDS: FieldList<RefundProcessRequest> = [
  ["processedBy", "required"],
  ["refundMethod", "optional"],
  ["transactionId", "optional"],
  ["notes", "optional"],
];

export const refundsApi = {
  list: (filter: RefundListQuery = {}) =>
    listRequest<RefundRecord>(
      `/refunds${listQuery([
        ["status", filter.status],
        ["type", filter.type],
        ["limit", filter.limit],
      ])}`,
    ),
  get: async (key: RecordId) => apiRequest<RefundRecord>(`/refunds/${pathKey(key)}`),
  getPending: () => listRequest<RefundRecord>("/refunds/pending"),
  approve: (record: RefundApproveRequest) => post<RefundRecord>("/refunds", jsonBody(record, APPROVE_FIELDS)),
  approveFull: (record: RefundApproveFullRequest) =>
    post<RefundRecord>("/refunds/full", jsonBody(record, APPROVE_FULL_FIELDS)),
  deny: (record: RefundDenyRequest) => post<unknown>("/refunds/deny", jsonBody(record, DENY_FIELDS)),
  // Refunds are addressed by their refundId.
  process: async (refundId: string, payment: RefundProcessRequest) =>
    post<RefundRecord>(`/refunds/${pathKey(refundId)}/process`, jsonBody(payment, PROCESS_FIELDS)),
  getStats: () => apiRequest<RefundStats>("/refunds/stats"),
};
