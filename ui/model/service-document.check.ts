// The model's records against the service's interface document (service/api/openapi.json),
// checked by the compiler: every answer the document allows must fit the record the interface
// reads it into, and every request the interface sends must be one the document accepts. A
// document or a model that drifts apart fails `tsc` (npm run typecheck, and the build).
import type { components, operations } from "../api/generated/service-api";
import type { HistoryEntry } from "./history";
import type { InspectionRecord, RefundRecord, ReturnRecord, RmaRecord } from "./records";
import type {
  InspectionCreateRequest,
  InspectionListQuery,
  QuickInspectionRequest,
  RefundApproveFullRequest,
  RefundApproveRequest,
  RefundDenyRequest,
  RefundListQuery,
  RefundProcessRequest,
  ReturnCreateRequest,
  ReturnListQuery,
  RmaReceiveRequest,
} from "./requests";
import type { InspectionStats, RefundStats, ReturnStats, RmaStats } from "./stats";

type Schemas = components["schemas"];
type Query<Op extends keyof operations> = NonNullable<operations[Op]["parameters"]["query"]>;

/** Compiles only when `From` is assignable to `To`. */
type Fits<From extends To, To> = [From, To];

export type AnswersFitTheModel = [
  Fits<Schemas["ReturnRecord"], ReturnRecord>,
  Fits<Schemas["RmaRecord"], RmaRecord>,
  Fits<Schemas["InspectionRecord"], InspectionRecord>,
  Fits<Schemas["RefundRecord"], RefundRecord>,
  Fits<Schemas["ReturnStats"], ReturnStats>,
  Fits<Schemas["RmaStats"], RmaStats>,
  Fits<Schemas["RefundStats"], RefundStats>,
  Fits<Schemas["InspectionStats"], InspectionStats>,
  Fits<Schemas["HistoryEntry"], HistoryEntry>,
];

export type RequestsFitTheDocument = [
  Fits<ReturnCreateRequest, Schemas["NewReturn"]>,
  Fits<RmaReceiveRequest, Schemas["Receipt"]>,
  Fits<InspectionCreateRequest, Schemas["NewInspection"]>,
  Fits<QuickInspectionRequest, Schemas["QuickInspection"]>,
  // The desk sends refundAmount null for an entry that is no number, so that the service words
  // the refusal ("refundAmount is required"); every other request it sends is a valid one.
  Fits<Omit<RefundApproveRequest, "refundAmount"> & { refundAmount: number }, Schemas["RefundApproval"]>,
  Fits<RefundApproveFullRequest, Schemas["FullRefundApproval"]>,
  Fits<RefundDenyRequest, Schemas["RefundDenial"]>,
  Fits<RefundProcessRequest, Schemas["Payment"]>,
  Fits<ReturnListQuery, Query<"listReturns">>,
  Fits<InspectionListQuery, Query<"listInspections">>,
  // The refund list's type filter is any text in the model (the service refuses one that is no
  // refund type with 400); its other parameters must fit as they are.
  Fits<Omit<RefundListQuery, "type"> & { type?: Schemas["RefundType"] }, Query<"listRefunds">>,
];

// The checks bite: a record whose status the model does not know is refused.
export type DriftIsCaught = [
  // @ts-expect-error a return in a status the interface has no code for
  Fits<Omit<Schemas["ReturnRecord"], "status"> & { status: "LOST" }, ReturnRecord>,
  // @ts-expect-error a refund without its net amount
  Fits<Omit<Schemas["RefundRecord"], "netRefund">, RefundRecord>,
];
