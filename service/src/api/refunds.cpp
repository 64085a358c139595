/*
 * Registers the refund endpoints: four reads (filtered list, pending list, stats, one refund by
 * key) answered through the workflow's read session, and four writes that parse a body and hand it
 * to one workflow action. Deciding a return's refund takes one of three bodies (a partial approval
 * on the general POST, a full approval, a denial), while paying an approved refund goes through
 * /process with the refund key from the path. Each write checks the body's field names before
 * reading any value, so a stray field is refused ahead of any value error.
 */
#include "api/common.hpp"
#include "api/record_reader.hpp"

namespace kestrix::api {

void add_refund_routes(http::Router& router, Workflow& wf) {
  router.add("GET", "/ravix/refunds", [&wf](const http::Call& call) {
    only_params(call, {"status", "type", "limit"});
    RefundFilter f;
    f.status = code_param<RefundStatus>(call, "status");
    f.type = code_param<RefundType>(call, "type");
    f.limit = limit_param(call, 100);
    return read_reply(wf, call, [&](StoreSession& s) { return s.list_refunds(f); });
  });
  // Status is fixed to Pending here; "status" and "type" are not accepted as parameters, so a
  // caller cannot widen this list.
  router.add("GET", "/ravix/refunds/pending", [&wf](const http::Call& call) {
    only_params(call, {"limit"});
    RefundFilter f;
    f.status = RefundStatus::Pending;
    f.limit = limit_param(call, 100);
    return read_reply(wf, call, [&](StoreSession& s) { return s.list_refunds(f); });
  });
  router.add("GET", "/ravix/refunds/stats", [&wf](const http::Call& call) {
    only_params(call, {});
    // Stats are counted from midnight UTC of the request's own time, taken before the read session
    // opens.
    const Millis today = start_of_utc_day(call.now);
    return read_reply(wf, call, [&](StoreSession& s) { return s.refund_stats(today); });
  });
  router.add("GET", "/ravix/refunds/{}", [&wf](const http::Call& call) {
    return record_reply(wf, call, "Refund", [](StoreSession& s, const std::string& key) { return s.find_refund(key); });
  });
  router.add("POST", "/ravix/refunds", [&wf](const http::Call& call) {
    // The other two ways of deciding are turned away before any amount is looked at.
    const Body b(call.body);
    const auto in = read_for_return<RefundRecord>(
        b, fields::Step::Make, {}, [](std::string_view name, const RefundRecord& f) {
          if (name != "refundType") return;
          // Throwing inside the callback abandons read_record midway, so the table's fields after
          // refundType are never read.
          if (f.refund_type == RefundType::Full) throw http::InputError("refundType FULL is approved through /refunds/full");
          if (f.refund_type == RefundType::None) throw http::InputError("refundType NONE is recorded through /refunds/deny");
        });
    return reply(wf.approve(in, action_context(call, b)), 201);
  });
  router.add("POST", "/ravix/refunds/full", [&wf](const http::Call& call) {
    Body b(call.body);
    // Step::Quick reads its own set of the refund's fields; "includeShipping" is only let through
    // the field check here and is read by this handler afterwards.
    auto approval = read_for_return<RefundRecord>(b, fields::Step::Quick, {"includeShipping"});
    // include_shipping starts false and stays so when the body leaves the flag out.
    FullRefundApproval in{std::move(approval.return_key), std::move(approval.given), false};
    in.include_shipping = b.optional_flag("includeShipping").value_or(false);
    return reply(wf.approve_full(in, action_context(call, b)), 201);
  });
  router.add("POST", "/ravix/refunds/deny", [&wf](const http::Call& call) {
    Body b(call.body);
    b.only({"returnId", "reason"});
    RefundDenial in;
    in.return_key = b.key("returnId");
    // The reason is required and bounded by NOTES_LIMIT.
    in.reason = b.text("reason", NOTES_LIMIT);
    return reply(wf.deny(in, action_context(call, b)), 201);
  });
  router.add("POST", "/ravix/refunds/{}/process", [&wf](const http::Call& call) {
    Body b(call.body);
    // "notes" is let through the check as an extra, then read apart from the record because it is
    // not a refund field.
    only_fields<RefundRecord>(b, fields::Step::Pay, {"notes"});
    Payment in;
    in.given = read_record<RefundRecord>(b, fields::Step::Pay);
    in.notes = b.optional_text("notes", NOTES_LIMIT);
    return reply(wf.process(call.params[0], in, action_context(call, b)), 200);
  });
}

}  // namespace kestrix::api
