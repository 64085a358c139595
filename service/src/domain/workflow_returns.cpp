/*
 * Creates, edits and deletes returns, and issues the RMA for a return held for review. A new
 * return gets its RMA number at once. If its price is at or below the policy's review threshold,
 * or no threshold is set, the return starts at RMA_ISSUED with an RMA valid for the policy's days.
 * A return priced above the threshold waits at REQUESTED for issue_rma. Edits and deletion keep an
 * ACTIVE RMA in step with its return. read and expire_backlog mark overdue RMAs EXPIRED.
 */
#include "domain/codes.hpp"
#include "domain/numbering.hpp"
#include "domain/transitions.hpp"
#include "domain/workflow_act.hpp"

namespace kestrix {

namespace {

RmaRecord new_rma(const ReturnRecord& r, const std::string& authorized_by, Millis now, int days) {
  RmaRecord rma;
  rma.return_id = r.id;
  rma.rma_number = r.rma_number;
  rma.status = RmaStatus::Active;
  rma.authorized_at = now;
  rma.authorized_by = authorized_by;
  // The days are cast to Millis before multiplying, so the product is computed in Millis rather
  // than int.
  rma.expires_at = now + static_cast<Millis>(days) * MILLIS_PER_DAY;
  rma.return_instructions = "Pack the item securely, write " + r.rma_number +
                            " on the outside of the parcel and send it within " + std::to_string(days) + " days.";
  return rma;
}

}  // namespace

Result<ReturnRecord> Workflow::create_return(const NewReturn& in, const ActionContext& ctx) {
  return act<ReturnRecord>(ctx, [&](StoreSession& s, std::optional<ReturnRecord>& out) -> Status {
    ReturnRecord r;
    fields::take(fields::Step::Make, in, r);
    r.rma_number = business_number(RMA_PREFIX, utc_year(ctx.now), s.next_sequence(RMA_PREFIX, utc_year(ctx.now)));
    r.created_at = r.updated_at = ctx.now;
    // With no threshold, no return is held. With a threshold of 50000, a price of 50000 gets its
    // RMA at once and 50001 waits.
    const bool needs_review = policy_.review_above && in.original_price > *policy_.review_above;
    r.status = needs_review ? ReturnStatus::Requested : ReturnStatus::RmaIssued;
    r.id = s.insert_return(r);
    if (!needs_review) s.insert_rma(new_rma(r, "system", ctx.now, policy_.rma_days));
    audit(s, ctx, "return.create", r.id, r.rma_number, "system");
    out = std::move(r);
    return std::nullopt;
  });
}

Result<RmaRecord> Workflow::issue_rma(const RmaIssue& in, const ActionContext& ctx) {
  return act<RmaRecord>(ctx, [&](StoreSession& s, std::optional<RmaRecord>& out) -> Status {
    auto r = s.find_return(in.return_key);
    if (!r) return return_not_found(in.return_key);
    if (auto e = transitions::require_return_status(*r, {ReturnStatus::Requested}, "issued an RMA")) return e;
    auto rma = new_rma(*r, in.given.authorized_by, ctx.now, policy_.rma_days);
    // Defaults are filled first, so any field that Step::Make takes from the request overrides
    // them.
    fields::take(fields::Step::Make, in.given, rma);
    rma.id = s.insert_rma(rma);
    r->status = ReturnStatus::RmaIssued;
    r->updated_at = ctx.now;
    s.update_return(*r);
    audit(s, ctx, "rma.issue", r->id, r->rma_number, in.given.authorized_by);
    out = std::move(rma);
    return std::nullopt;
  });
}

Result<ReturnRecord> Workflow::update_return(const std::string& key, const ReturnChanges& in,
                                             const ActionContext& ctx) {
  return act<ReturnRecord>(ctx, [&](StoreSession& s, std::optional<ReturnRecord>& out) -> Status {
    auto r = s.find_return(key);
    if (!r) return return_not_found(key);
    // A status change is accepted only while the stored status is REFUNDED or DENIED. Sending the
    // current status again skips the check.
    if (const auto status = in.value(&ReturnRecord::status); in.gives(&ReturnRecord::status) && status != r->status) {
      if (auto e = transitions::require_return_status(*r, transitions::DECIDED, "marked " + std::string(codes::name(status)))) return e;
    }
    in.apply_to(*r);

    // Shipping details go on to the RMA while the goods are still on their way.
    const bool shipping = in.gives(&ReturnRecord::return_carrier) || in.gives(&ReturnRecord::return_tracking_number);
    // The status tested is the one after apply_to. Tracking edits on goods not yet arrived are
    // copied to the ACTIVE RMA, with the carrier mapped to a code. A tracking number on an
    // RMA_ISSUED return moves it to IN_TRANSIT.
    if (shipping && transitions::is_one_of(r->status, transitions::AWAITING_ARRIVAL)) {
      if (auto rma = s.find_rma_of_return(r->id); rma && rma->status == RmaStatus::Active) {
        rma->return_tracking_number = r->return_tracking_number;
        rma->carrier = r->return_carrier ? std::optional(codes::carrier_code_for(*r->return_carrier)) : std::nullopt;
        s.update_rma(*rma);
      }
      if (r->status == ReturnStatus::RmaIssued && r->return_tracking_number) r->status = ReturnStatus::InTransit;
    }
    r->updated_at = ctx.now;
    s.update_return(*r);
    audit(s, ctx, "return.update", r->id, r->rma_number, "system");
    out = std::move(*r);
    return std::nullopt;
  });
}

Result<ReturnRecord> Workflow::delete_return(const std::string& key, const ActionContext& ctx) {
  return act<ReturnRecord>(ctx, [&](StoreSession& s, std::optional<ReturnRecord>& out) -> Status {
    auto r = s.find_return(key);
    if (!r) return return_not_found(key);
    // The row is only marked deleted, not removed, and an ACTIVE RMA is cancelled along with it.
    if (auto e = transitions::require_return_status(*r, transitions::BEFORE_RECEIPT, "deleted")) return e;
    if (auto rma = s.find_rma_of_return(r->id); rma && rma->status == RmaStatus::Active) {
      rma->status = RmaStatus::Cancelled;
      rma->cancel_reason = "Return deleted";
      s.update_rma(*rma);
    }
    r->deleted = true;
    r->updated_at = ctx.now;
    s.update_return(*r);
    audit(s, ctx, "return.delete", r->id, r->rma_number, "system");
    out = std::move(*r);
    return std::nullopt;
  });
}

// If no RMA is overdue, fn runs inside this same read. Otherwise the backlog is expired in write
// transactions and fn runs in a new read.
void Workflow::read(Millis now, const std::function<void(StoreSession&)>& fn) {
  bool overdue = false;
  store_.read([&](StoreSession& s) {
    auto next = s.earliest_active_rma_expiry();
    overdue = next && *next <= now;
    if (!overdue) fn(s);
  });
  if (!overdue) return;
  expire_backlog(now);
  store_.read(fn);
}

// Committed batches repeat until backlog_after reports none left. A failed batch ends the loop
// quietly, and earlier batches stay committed.
void Workflow::expire_backlog(Millis now) {
  bool more = true;
  while (more) {
    Status failed = store_.write([&](StoreSession& s) -> Status {
      more = backlog_after(s.expire_overdue_rmas(now, expiry_batch), s, now);
      return std::nullopt;
    });
    if (failed) return;
  }
}

}  // namespace kestrix
