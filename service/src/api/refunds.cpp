#include "api/common.hpp"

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
  router.add("GET", "/ravix/refunds/pending", [&wf](const http::Call& call) {
    only_params(call, {"limit"});
    RefundFilter f;
    f.status = RefundStatus::Pending;
    f.limit = limit_param(call, 100);
    return read_reply(wf, call, [&](StoreSession& s) { return s.list_refunds(f); });
  });
  router.add("GET", "/ravix/refunds/stats", [&wf](const http::Call& call) {
    only_params(call, {});
    const Millis today = start_of_utc_day(call.now);
    return read_reply(wf, call, [&](StoreSession& s) { return s.refund_stats(today); });
  });
  router.add("GET", "/ravix/refunds/{}", [&wf](const http::Call& call) {
    return record_reply(wf, call, "Refund", [](StoreSession& s, const std::string& key) { return s.find_refund(key); });
  });
  router.add("POST", "/ravix/refunds", [&wf](const http::Call& call) {
    Body b(call.body);
    b.only({"returnId", "refundType", "refundAmount", "restockingFee", "shippingRefund", "approvedBy", "notes"});
    RefundApproval in;
    in.return_key = b.key("returnId");
    in.refund_type = b.code<RefundType>("refundType");
    if (in.refund_type == RefundType::Full) throw http::InputError("refundType FULL is approved through /refunds/full");
    if (in.refund_type == RefundType::None) throw http::InputError("refundType NONE is recorded through /refunds/deny");
    if (!b.has("refundAmount")) throw http::InputError("refundAmount is required");
    in.refund_amount = b.amount("refundAmount");
    in.restocking_fee = b.optional_amount("restockingFee").value_or(0);
    in.shipping_refund = b.optional_amount("shippingRefund").value_or(0);
    in.approved_by = b.text("approvedBy", NAME_LIMIT);
    in.notes = b.optional_text("notes", NOTES_LIMIT);
    return reply(wf.approve(in, action_context(call)), 201);
  });
  router.add("POST", "/ravix/refunds/full", [&wf](const http::Call& call) {
    Body b(call.body);
    b.only({"returnId", "approvedBy", "includeShipping"});
    FullRefundApproval in;
    in.return_key = b.key("returnId");
    in.approved_by = b.text("approvedBy", NAME_LIMIT);
    in.include_shipping = b.optional_flag("includeShipping").value_or(false);
    return reply(wf.approve_full(in, action_context(call)), 201);
  });
  router.add("POST", "/ravix/refunds/deny", [&wf](const http::Call& call) {
    Body b(call.body);
    b.only({"returnId", "reason"});
    RefundDenial in;
    in.return_key = b.key("returnId");
    in.reason = b.text("reason", NOTES_LIMIT);
    return reply(wf.deny(in, action_context(call)), 201);
  });
  router.add("POST", "/ravix/refunds/{}/process", [&wf](const http::Call& call) {
    Body b(call.body);
    b.only({"processedBy", "refundMethod", "transactionId", "notes"});
    Payment in;
    in.processed_by = b.text("processedBy", NAME_LIMIT);
    in.refund_method = b.optional_choice("refundMethod", codes::REFUND_METHODS);
    in.transaction_id = b.optional_text("transactionId", SHORT_TEXT_LIMIT);
    in.notes = b.optional_text("notes", NOTES_LIMIT);
    return reply(wf.process(call.params[0], in, action_context(call)), 200);
  });
}

}  // namespace kestrix::api
