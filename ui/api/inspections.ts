import type {
  InspectionCreateRequest,
  InspectionListQuery,
  InspectionRecord,
  InspectionStats,
  QuickInspectionRequest,
  RecordId,
} from "../model";
import { jsonBody, type FieldList } from "./json-body";
import { post } from "./post";
import { listQuery, pathKey } from "./query";
import { listRequest } from "./list-request";
import { apiRequest } from "./request";

const CREATE_FIELDS: FieldList<InspectionCreateRequest> = [
  ["returnId", "required"],
  ["inspectedBy", "required"],
  ["grade", "required"],
  ["isFunctional", "required"],
  ["hasOriginalPackaging", "required"],
  ["hasAllAccessories", "required"],
  ["hasPhysicalDamage", "required"],
  ["damageDescription", "optional"],
  ["recommendedDisposition", "required"],
  ["notes", "optional"],
];

const QUICK_FIELDS: FieldList<QuickInspectionRequest> = [
  ["returnId", "required"],
  ["inspectedBy", "required"],
  ["grade", "required"],
  ["notes", "optional"],
];

export const inspectionsApi = {
  list: (filter: InspectionListQuery = {}) =>
    listRequest<InspectionRecord>(
      `/inspections${listQuery([
        ["grade", filter.grade],
        ["limit", filter.limit],
      ])}`,
    ),
  get: async (key: RecordId) => apiRequest<InspectionRecord>(`/inspections/${pathKey(key)}`),
  create: (record: InspectionCreateRequest) =>
    post<InspectionRecord>("/inspections", jsonBody(record, CREATE_FIELDS)),
  quickInspection: (record: QuickInspectionRequest) =>
    post<InspectionRecord>("/inspections/quick", jsonBody(record, QUICK_FIELDS)),
  getStats: () => apiRequest<InspectionStats>("/inspections/stats"),
};
