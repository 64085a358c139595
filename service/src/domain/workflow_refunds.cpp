/*
 * Decides refunds for inspected returns and pays approved ones. Every decision first passes
 * decidable_return, which admits only an INSPECTING return that has no refund yet, and then gets a
 * numbered refund from new_refund. Approvals check and store the amounts through record_approval,
 * which moves the return to APPROVED. A denial stores a cancelled refund and moves the return to
 * DENIED. Processing takes an APPROVED refund of an APPROVED return to PROCESSED and the return to
 * REFUNDED, all inside one act transaction.
 */
#include "domain/numbering.hpp"
#include "domain/refund_rules.hpp"
#include "domain/transitions.hpp"
#include "domain/workflow_act.hpp"

namespace kestrix {

namespace {

// A refund decision needs an inspected return that has none yet.
Result<ReturnRecord> decidable_return(StoreSession& s, const std::string& key, std::string_view action) {
  auto r = s.find_return(key);
  if (!r) return return_not_found(key);
  if (auto e = transitions::require_return_status(*r, {ReturnStatus::Inspecting}, action)) return *e;
  // A second decision on the same return is refused with a 409 that names the refund already made.
  if (auto existing = s.find_refund_of_return(r->id))
    return conflict("Return " + r->rma_number + " already has refund " + existing->refund_id);
  return std::move(*r);
}

RefundRecord new_refund(StoreSession& s, const ReturnRecord& r, const ActionContext& ctx) {
  RefundRecord f;
  f.return_id = r.id;
  f.refund_id = business_number(REFUND_PREFIX, utc_year(ctx.now), s.next_sequence(REFUND_PREFIX, utc_year(ctx.now)));
  f.rma_number = r.rma_number;
  f.created_at = ctx.now;
  f.original_amount = r.original_price;
  return f;
}

// `f` carries its type and its approver.
Status record_approval(StoreSession& s, ReturnRecord& r, RefundRecord& f, const refund_rules::Amounts& a,
                       const ActionContext& ctx) {
  // A broken amount rule returns before the refund is inserted or the return is changed.
  if (auto e = refund_rules::check(f.refund_type, a, r.original_price)) return e;
  f.status = RefundStatus::Approved;
  f.refund_amount = a.refund_amount;
  f.restocking_fee = a.restocking_fee;
  f.shipping_refund = a.shipping_refund;
  f.net_refund = refund_rules::net_refund(a);
  f.approved_at = ctx.now;
  f.id = s.insert_refund(f);
  r.status = ReturnStatus::Approved;
  // The return keeps the approved amount and fee, while the shipping refund and net figure are
  // stored only on the refund.
  r.refund_amount = a.refund_amount;
  r.restocking_fee = a.restocking_fee;
  r.updated_at = ctx.now;
  s.update_return(r);
  audit(s, ctx, "refund.approve", r.id, r.rma_number + " " + f.refund_id, f.approved_by.value_or(""));
  return std::nullopt;
}

}  // namespace

Result<RefundRecord> Workflow::approve(const RefundApproval& in, const ActionContext& ctx) {
  return act<RefundRecord>(ctx, [&](StoreSession& s, std::optional<RefundRecord>& out) -> Status {
    auto r = decidable_return(s, in.return_key, "approved for a refund");
    if (!r) return r.error();
    RefundRecord f = new_refund(s, *r, ctx);
    fields::take(fields::Step::Make, in.given, f);
    // The amounts checked are the ones just copied from the request, so the request's refund type
    // decides whether 0 is accepted.
    if (auto e = record_approval(s, *r, f, {f.refund_amount, f.restocking_fee, f.shipping_refund}, ctx)) return e;
    out = std::move(f);
    return std::nullopt;
  });
}

Result<RefundRecord> Workflow::approve_full(const FullRefundApproval& in, const ActionContext& ctx) {
  return act<RefundRecord>(ctx, [&](StoreSession& s, std::optional<RefundRecord>& out) -> Status {
    auto r = decidable_return(s, in.return_key, "approved for a refund");
    if (!r) return r.error();
    RefundRecord f = new_refund(s, *r, ctx);
    fields::take(fields::Step::Quick, in.given, f);
    f.refund_type = RefundType::Full;
    // Example: with price 4000 and shipping 500, include_shipping gives amount 4000, fee 0 and net
    // 4500; without it, net is 4000.
    const refund_rules::Amounts a{r->original_price, 0, in.include_shipping ? r->shipping_cost : 0};
    if (auto e = record_approval(s, *r, f, a, ctx)) return e;
    out = std::move(f);
    return std::nullopt;
  });
}

Result<RefundRecord> Workflow::deny(const RefundDenial& in, const ActionContext& ctx) {
  return act<RefundRecord>(ctx, [&](StoreSession& s, std::optional<RefundRecord>& out) -> Status {
    auto r = decidable_return(s, in.return_key, "denied a refund");
    if (!r) return r.error();
    // The decision stays visible in the refund list as a cancelled refund of nothing.
    RefundRecord f = new_refund(s, *r, ctx);
    f.refund_type = RefundType::None;
    f.status = RefundStatus::Cancelled;
    // The denial reason becomes the refund's notes, and the return's amount and fee are reset to
    // 0.
    f.notes = in.reason;
    f.id = s.insert_refund(f);
    r->status = ReturnStatus::Denied;
    r->refund_amount = 0;
    r->restocking_fee = 0;
    r->updated_at = ctx.now;
    s.update_return(*r);
    audit(s, ctx, "refund.deny", r->id, r->rma_number + " " + f.refund_id, "system");
    out = std::move(f);
    return std::nullopt;
  });
}

Result<RefundRecord> Workflow::process(const std::string& refund_key, const Payment& in, const ActionContext& ctx) {
  return act<RefundRecord>(ctx, [&](StoreSession& s, std::optional<RefundRecord>& out) -> Status {
    auto f = s.find_refund(refund_key);
    if (!f) return refund_not_found(refund_key);
    // Money is never paid twice: only an APPROVED refund moves on, inside the write lock.
    if (auto e = transitions::require_refund_status(*f, {RefundStatus::Approved}, "processed")) return e;
    auto r = s.find_return_by_id(f->return_id);
    // A refund whose return cannot be found gets the same 404 as an unknown refund key.
    if (!r) return refund_not_found(refund_key);
    if (auto e = transitions::require_return_status(*r, {ReturnStatus::Approved}, "refunded")) return e;
    f->status = RefundStatus::Processed;
    fields::take(fields::Step::Pay, in.given, *f);
    f->processed_at = ctx.now;
    // Payment notes are added as a new line below any earlier notes instead of replacing them.
    if (in.notes) f->notes = with_line(f->notes, *in.notes);
    s.update_refund(*f);
    r->status = ReturnStatus::Refunded;
    r->updated_at = ctx.now;
    s.update_return(*r);
    audit(s, ctx, "refund.process", r->id, r->rma_number + " " + f->refund_id, f->processed_by.value_or(""));
    out = std::move(*f);
    return std::nullopt;
  });
}

}  // namespace kestrix
