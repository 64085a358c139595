/*
 * Acts on a single RMA: receiving the goods, extending or cancelling it, and reporting whether it
 * can still be received. The first three run through act: they require an ACTIVE RMA and update
 * the RMA and its return in one transaction. validate only reads, through read, so an overdue RMA
 * is reported as EXPIRED.
 */
#include "domain/transitions.hpp"
#include "domain/workflow_act.hpp"

namespace kestrix {

Result<RmaRecord> Workflow::receive(const std::string& rma_key, const Receipt& in, const ActionContext& ctx) {
  return act<RmaRecord>(ctx, [&](StoreSession& s, std::optional<RmaRecord>& out) -> Status {
    auto rma = s.find_rma(rma_key);
    if (!rma) return rma_not_found(rma_key);
    if (auto e = transitions::require_rma_status(*rma, {RmaStatus::Active}, "received")) return e;
    auto r = s.find_return_by_id(rma->return_id);
    if (!r) return rma_not_found(rma_key);
    // An ACTIVE RMA is not enough: its return must also be waiting for the goods.
    if (auto e = transitions::require_return_status(*r, transitions::AWAITING_ARRIVAL, "received")) return e;
    rma->status = RmaStatus::Used;
    rma->received_at = ctx.now;
    fields::take(fields::Step::Receive, in, *rma);
    s.update_rma(*rma);
    r->status = ReturnStatus::Received;
    r->received_at = ctx.now;
    r->updated_at = ctx.now;
    s.update_return(*r);
    audit(s, ctx, "rma.receive", r->id, rma->rma_number, rma->received_by.value_or(""));
    out = std::move(*rma);
    return std::nullopt;
  });
}

Result<RmaRecord> Workflow::extend(const std::string& rma_key, int days, const ActionContext& ctx) {
  return act<RmaRecord>(ctx, [&](StoreSession& s, std::optional<RmaRecord>& out) -> Status {
    auto rma = s.find_rma(rma_key);
    if (!rma) return rma_not_found(rma_key);
    if (auto e = transitions::require_rma_status(*rma, {RmaStatus::Active}, "extended")) return e;
    // The extension adds to the current expiry, not to now, so an expiry 2 days away extended by 7
    // lands 9 days away. An RMA already overdue was marked EXPIRED by act and fails the ACTIVE
    // check above.
    rma->expires_at += static_cast<Millis>(days) * MILLIS_PER_DAY;
    s.update_rma(*rma);
    audit(s, ctx, "rma.extend", rma->return_id, rma->rma_number, "system");
    out = std::move(*rma);
    return std::nullopt;
  });
}

Result<RmaRecord> Workflow::cancel(const std::string& rma_key, const std::string& reason, const ActionContext& ctx) {
  return act<RmaRecord>(ctx, [&](StoreSession& s, std::optional<RmaRecord>& out) -> Status {
    auto rma = s.find_rma(rma_key);
    if (!rma) return rma_not_found(rma_key);
    if (auto e = transitions::require_rma_status(*rma, {RmaStatus::Active}, "cancelled")) return e;
    rma->status = RmaStatus::Cancelled;
    rma->cancel_reason = reason;
    s.update_rma(*rma);
    // Goods that were never received will not be: the return is closed as denied.
    if (auto r = s.find_return_by_id(rma->return_id); r && transitions::is_one_of(r->status, transitions::BEFORE_RECEIPT)) {
      r->status = ReturnStatus::Denied;
      r->notes = with_line(r->notes, "RMA cancelled: " + reason);
      r->updated_at = ctx.now;
      s.update_return(*r);
    }
    audit(s, ctx, "rma.cancel", rma->return_id, rma->rma_number, "system");
    out = std::move(*rma);
    return std::nullopt;
  });
}

Result<RmaValidation> Workflow::validate(const std::string& rma_key, Millis now) {
  std::optional<RmaRecord> rma;
  read(now, [&](StoreSession& s) { rma = s.find_rma(rma_key); });
  if (!rma) return rma_not_found(rma_key);
  RmaValidation v;
  v.rma_number = rma->rma_number;
  v.status = rma->status;
  v.expires_at = rma->expires_at;
  // Any status other than ACTIVE gives valid false with a reason worded like the 409 texts. An
  // unknown RMA is a 404 instead.
  v.valid = rma->status == RmaStatus::Active;
  if (!v.valid) v.reason = "RMA " + rma->rma_number + " is " + std::string(codes::name(rma->status)) + "; only an " +
                         std::string(codes::name(RmaStatus::Active)) + " RMA can be received";
  return v;
}

}  // namespace kestrix
