#include "api/json_out.hpp"

#include <cmath>

#include "domain/codes.hpp"

namespace kestrix::api {

namespace {

void key(JsonWriter& w, const char* k) { w.Key(k); }

void str(JsonWriter& w, const char* k, const std::string& v) {
  w.Key(k);
  w.String(v.data(), static_cast<rapidjson::SizeType>(v.size()));
}
void str(JsonWriter& w, const char* k, const Text& v) {
  if (v) str(w, k, *v);
}
template <codes::Coded Code>
void str(JsonWriter& w, const char* k, Code c) {
  const auto name = codes::name(c);
  w.Key(k);
  w.String(name.data(), static_cast<rapidjson::SizeType>(name.size()));
}
template <codes::Coded Code>
void str(JsonWriter& w, const char* k, const std::optional<Code>& c) {
  if (c) str(w, k, *c);
}
void money(JsonWriter& w, const char* k, Cents c) {
  w.Key(k);
  // Whole dollars as integers keep "12" rather than "12.0" on the wire.
  if (c % 100 == 0)
    w.Int64(c / 100);
  else
    w.Double(dollars_from_cents(c));
}
void money(JsonWriter& w, const char* k, const std::optional<Cents>& c) {
  if (c) money(w, k, *c);
}
void instant(JsonWriter& w, const char* k, Millis t) { str(w, k, iso_utc(t)); }
void instant(JsonWriter& w, const char* k, const std::optional<Millis>& t) {
  if (t) instant(w, k, *t);
}
void count(JsonWriter& w, const char* k, std::int64_t n) {
  w.Key(k);
  w.Int64(n);
}
void flag(JsonWriter& w, const char* k, bool b) {
  w.Key(k);
  w.Bool(b);
}
// Averages and rates to two decimals: more precision than anyone reads, none of the noise.
void figure(JsonWriter& w, const char* k, const std::optional<double>& d) {
  if (!d) return;
  w.Key(k);
  w.Double(std::round(*d * 100.0) / 100.0);
}
template <codes::Coded Code>
void counts(JsonWriter& w, const char* k, const codes::CodeCounts<Code>& by_code) {
  w.Key(k);
  w.StartObject();
  for (auto code : codes::all<Code>()) {
    const auto name = codes::name(code);
    w.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    w.Int64(by_code[codes::index(code)]);
  }
  w.EndObject();
}

}  // namespace

void write(JsonWriter& w, const ReturnRecord& r) {
  w.StartObject();
  count(w, "id", r.id);
  str(w, "rmaNumber", r.rma_number);
  str(w, "status", r.status);
  str(w, "type", r.type);
  str(w, "reason", r.reason);
  str(w, "reasonDetails", r.reason_details);
  str(w, "customerName", r.customer_name);
  str(w, "customerEmail", r.customer_email);
  str(w, "orderId", r.order_id);
  money(w, "originalPrice", r.original_price);
  money(w, "shippingCost", r.shipping_cost);
  money(w, "refundAmount", r.refund_amount);
  money(w, "restockingFee", r.restocking_fee);
  str(w, "conditionOnReturn", r.condition_on_return);
  str(w, "returnTrackingNumber", r.return_tracking_number);
  str(w, "returnCarrier", r.return_carrier);
  str(w, "notes", r.notes);
  instant(w, "createdAt", r.created_at);
  instant(w, "updatedAt", r.updated_at);
  instant(w, "receivedAt", r.received_at);
  instant(w, "inspectedAt", r.inspected_at);
  if (r.deleted) flag(w, "deleted", true);
  w.EndObject();
}

void write(JsonWriter& w, const RmaRecord& r) {
  w.StartObject();
  count(w, "id", r.id);
  count(w, "returnId", r.return_id);
  str(w, "rmaNumber", r.rma_number);
  str(w, "status", r.status);
  instant(w, "authorizedAt", r.authorized_at);
  str(w, "authorizedBy", r.authorized_by);
  instant(w, "expiresAt", r.expires_at);
  str(w, "carrier", r.carrier);
  str(w, "returnTrackingNumber", r.return_tracking_number);
  str(w, "returnInstructions", r.return_instructions);
  str(w, "specialHandling", r.special_handling);
  instant(w, "receivedAt", r.received_at);
  str(w, "receivedBy", r.received_by);
  str(w, "returnLocation", r.return_location);
  str(w, "receiptNotes", r.receipt_notes);
  str(w, "cancelReason", r.cancel_reason);
  w.EndObject();
}

void write(JsonWriter& w, const InspectionRecord& r) {
  w.StartObject();
  count(w, "id", r.id);
  count(w, "returnId", r.return_id);
  str(w, "inspectionId", r.inspection_id);
  str(w, "rmaNumber", r.rma_number);
  str(w, "inspectedBy", r.inspected_by);
  instant(w, "inspectedAt", r.inspected_at);
  str(w, "grade", r.grade);
  flag(w, "isFunctional", r.is_functional);
  flag(w, "hasOriginalPackaging", r.has_original_packaging);
  flag(w, "hasAllAccessories", r.has_all_accessories);
  flag(w, "hasPhysicalDamage", r.has_physical_damage);
  str(w, "damageDescription", r.damage_description);
  str(w, "recommendedDisposition", r.recommended_disposition);
  str(w, "notes", r.notes);
  w.EndObject();
}

void write(JsonWriter& w, const RefundRecord& r) {
  w.StartObject();
  count(w, "id", r.id);
  count(w, "returnId", r.return_id);
  str(w, "refundId", r.refund_id);
  str(w, "rmaNumber", r.rma_number);
  str(w, "status", r.status);
  str(w, "refundType", r.refund_type);
  instant(w, "createdAt", r.created_at);
  money(w, "originalAmount", r.original_amount);
  money(w, "refundAmount", r.refund_amount);
  money(w, "restockingFee", r.restocking_fee);
  money(w, "shippingRefund", r.shipping_refund);
  money(w, "netRefund", r.net_refund);
  str(w, "approvedBy", r.approved_by);
  instant(w, "approvedAt", r.approved_at);
  str(w, "processedBy", r.processed_by);
  instant(w, "processedAt", r.processed_at);
  str(w, "refundMethod", r.refund_method);
  str(w, "transactionId", r.transaction_id);
  str(w, "notes", r.notes);
  w.EndObject();
}

void write(JsonWriter& w, const ReturnStats& s) {
  w.StartObject();
  count(w, "totalReturns", s.total_returns);
  count(w, "receivedToday", s.received_today);
  count(w, "inInspection", s.in_inspection);
  counts<ReturnStatus>(w, "byStatus", s.by_status);
  counts<ReturnReason>(w, "byReason", s.by_reason);
  figure(w, "avgProcessingDays", s.avg_processing_days);
  money(w, "totalRefunded", s.total_refunded);
  money(w, "totalRestockingFees", s.total_restocking_fees);
  w.EndObject();
}

void write(JsonWriter& w, const RmaStats& s) {
  w.StartObject();
  count(w, "activeRMAs", s.active);
  count(w, "totalIssued", s.total_issued);
  figure(w, "avgDaysToReturn", s.avg_days_to_return);
  w.EndObject();
}

void write(JsonWriter& w, const RefundStats& s) {
  w.StartObject();
  money(w, "pendingAmount", s.pending_amount);
  count(w, "processedToday", s.processed_today);
  money(w, "avgRefundAmount", s.avg_refund_amount);
  count(w, "totalRefunds", s.total_refunds);
  money(w, "totalAmount", s.total_amount);
  w.EndObject();
}

void write(JsonWriter& w, const InspectionStats& s) {
  w.StartObject();
  count(w, "todayCount", s.today_count);
  counts<Grade>(w, "byGrade", s.by_grade);
  count(w, "totalInspections", s.total_inspections);
  figure(w, "functionalRate", s.functional_rate);
  w.EndObject();
}

void write(JsonWriter& w, const RmaValidation& v) {
  w.StartObject();
  str(w, "rmaNumber", v.rma_number);
  flag(w, "valid", v.valid);
  str(w, "status", v.status);
  instant(w, "expiresAt", v.expires_at);
  key(w, "reason");
  if (v.reason)
    w.String(v.reason->data(), static_cast<rapidjson::SizeType>(v.reason->size()));
  else
    w.Null();
  w.EndObject();
}

}  // namespace kestrix::api
