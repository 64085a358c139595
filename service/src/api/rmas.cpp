/*
 * Registers the RMA endpoints: the full list (streamed), stats, and one RMA by key, then the
 * actions issue, validate, receive, cancel and extend. Each action forwards the path's key, and
 * where there is one a checked body, to a single workflow call.
 */
#include "api/common.hpp"
#include "api/record_reader.hpp"

namespace kestrix::api {

void add_rma_routes(http::Router& router, Workflow& wf) {
  router.add("GET", "/ravix/rmas", [&wf](const http::Call& call) {
    only_params(call, {});
    // Every RMA ever issued: no bound on its length, so it is streamed.
    return stream_reply<RmaRecord>(wf, call, [](StoreSession& s, const auto& add) { s.for_each_rma_row(add); });
  });
  router.add("GET", "/ravix/rmas/stats", [&wf](const http::Call& call) {
    only_params(call, {});
    return read_reply(wf, call, [&](StoreSession& s) { return s.rma_stats(); });
  });
  router.add("GET", "/ravix/rmas/{}", [&wf](const http::Call& call) {
    return record_reply(wf, call, "RMA", [](StoreSession& s, const std::string& key) { return s.find_rma(key); });
  });
  router.add("POST", "/ravix/rmas", [&wf](const http::Call& call) {
    const Body b(call.body);
    const auto in = read_for_return<RmaRecord>(b, fields::Step::Make);
    return reply(wf.issue_rma(in, action_context(call, b)), 201);
  });
  router.add("POST", "/ravix/rmas/{}/validate", [&wf](const http::Call& call) {
    // Validation reads no body and passes only the request time, with no action context.
    return reply(wf.validate(call.params[0], call.now));
  });
  router.add("POST", "/ravix/rmas/{}/receive", [&wf](const http::Call& call) {
    Body b(call.body);
    // Only fields that Step::Receive reads are allowed; any other name is refused before reading.
    only_fields<RmaRecord>(b, fields::Step::Receive);
    const Receipt in = read_record<RmaRecord>(b, fields::Step::Receive);
    return reply(wf.receive(call.params[0], in, action_context(call, b)));
  });
  router.add("POST", "/ravix/rmas/{}/cancel", [&wf](const http::Call& call) {
    Body b(call.body);
    b.only({"reason"});
    const auto reason = b.text("reason", NOTES_LIMIT);  // read before the audit takes what was read
    return reply(wf.cancel(call.params[0], reason, action_context(call, b)));
  });
  router.add("POST", "/ravix/rmas/{}/extend", [&wf](const http::Call& call) {
    Body b(call.body);
    b.only({"days"});
    // Days outside 1 to 365, as Body::integer bounds them, are refused as bad input.
    const int days = b.integer("days", 1, 365);
    return reply(wf.extend(call.params[0], days, action_context(call, b)));
  });
}

}  // namespace kestrix::api
