/*
 * Registers the return endpoints: list, queue, search and stats reads through the workflow's read
 * session, plus create, edit and delete through workflow actions. The filtered list writes each
 * row itself through list_reply; the two work queues are streamed through stream_reply and default
 * to no limit; the other reads return what a store call builds. Bodies follow the return's field
 * table: read_new_return takes what Step::Make reads, and read_return_changes takes Step::Edit
 * fields and then narrows a status change to the final steps.
 */
#include "api/common.hpp"
#include "api/record_reader.hpp"
#include "domain/transitions.hpp"

namespace kestrix::api {

namespace {

// Default length of the bounded lists when no "limit" is given.
constexpr int DEFAULT_LIMIT = 100;
// Search accepts only "q", so this cap cannot be changed per request.
constexpr int SEARCH_RESULTS = 100;
// The store's way of saying "no limit".
constexpr int WHOLE_QUEUE = 0;

NewReturn read_new_return(const Body& b) {
  // The name check runs first, so a field this step does not read is refused before any value is
  // looked at.
  only_fields<ReturnRecord>(b, fields::Step::Make);
  return read_record<ReturnRecord>(b, fields::Step::Make);
}

// Only the fields the return's table marks for editing; a status, an amount or a date never can
// be set directly, and a status only to one of the final steps.
ReturnChanges read_return_changes(const Body& b) {
  // With the suffix, a body naming a field outside Step::Edit is refused as "<name> cannot be
  // changed" rather than as an unknown field.
  only_fields<ReturnRecord>(b, fields::Step::Edit, {}, " cannot be changed");
  auto changes = read_changes<ReturnRecord>(b);
  // gives() tells whether the body set a status at all; only then is the value checked against
  // FINAL_STEPS.
  if (changes.gives(&ReturnRecord::status) &&
      !transitions::is_one_of(changes.value(&ReturnRecord::status), transitions::FINAL_STEPS))
    throw http::InputError("status can only be set to RESTOCKED or DISPOSED");
  return changes;
}

}  // namespace

void add_return_routes(http::Router& router, Workflow& wf) {
  router.add("GET", "/ravix/returns", [&wf](const http::Call& call) {
    only_params(call, {"status", "type", "reason", "limit"});
    ReturnFilter f;
    f.status = code_param<ReturnStatus>(call, "status");
    f.type = code_param<ReturnType>(call, "type");
    f.reason = code_param<ReturnReason>(call, "reason");
    f.limit = limit_param(call, DEFAULT_LIMIT);
    // The row callback never asks to stop; how many rows come is left to f.limit in the filter the
    // store receives.
    return list_reply(wf, call, static_cast<std::size_t>(f.limit), [&](StoreSession& s, JsonWriter& w) {
      s.for_each_return_row(f, [&w](const RowView& row) {
        write_row<ReturnRecord>(w, row);
        return true;
      });
    });
  });
  router.add("GET", "/ravix/returns/pending", [&wf](const http::Call& call) {
    only_params(call, {"limit"});
    const int limit = limit_param(call, DEFAULT_LIMIT);
    return read_reply(wf, call, [&](StoreSession& s) { return s.list_returns_before_receipt(limit); });
  });
  // A work queue answers all of itself unless asked for less: the desk heads it with its length.
  router.add("GET", "/ravix/returns/awaiting-inspection", [&wf](const http::Call& call) {
    only_params(call, {"limit"});
    const int limit = limit_param(call, WHOLE_QUEUE);
    // The stream's row adder goes straight to the store, so rows are written as the store walks
    // the Received queue.
    return stream_reply<ReturnRecord>(
        wf, call, [limit](StoreSession& s, const auto& add) { s.for_each_in_queue_row(ReturnStatus::Received, limit, add); });
  });
  router.add("GET", "/ravix/returns/awaiting-refund", [&wf](const http::Call& call) {
    only_params(call, {"limit"});
    const int limit = limit_param(call, WHOLE_QUEUE);
    // The refund queue is the set of returns in Inspecting.
    return stream_reply<ReturnRecord>(
        wf, call, [limit](StoreSession& s, const auto& add) { s.for_each_in_queue_row(ReturnStatus::Inspecting, limit, add); });
  });
  router.add("GET", "/ravix/returns/today", [&wf](const http::Call& call) {
    only_params(call, {"limit"});
    const int limit = limit_param(call, DEFAULT_LIMIT);
    // Returns counted as today's are those created from midnight UTC of the request's time.
    const Millis since = start_of_utc_day(call.now);
    return read_reply(wf, call, [&](StoreSession& s) { return s.list_returns_created_since(since, limit); });
  });
  router.add("GET", "/ravix/returns/search", [&wf](const http::Call& call) {
    only_params(call, {"q"});
    auto q = text_param(call, "q").value_or("");
    // The desk types around what it looks for; surrounding blanks are never part of it.
    const auto first = q.find_first_not_of(" \t\r\n");
    // A missing q, an empty one and one of blanks only all end here, since a missing q reads as
    // "".
    if (first == std::string::npos) throw http::InputError("q is required");
    // From the first to the last non-blank: "  ab " gives first 2, last 3, length 2, so "ab".
    q = q.substr(first, q.find_last_not_of(" \t\r\n") - first + 1);
    // The trimmed text is measured with code_points, not by its byte size.
    if (code_points(q) > SHORT_TEXT_LIMIT)
      throw http::InputError("q is longer than " + std::to_string(SHORT_TEXT_LIMIT) + " characters");
    return read_reply(wf, call, [&](StoreSession& s) { return s.search_returns(q, SEARCH_RESULTS); });
  });
  router.add("GET", "/ravix/returns/stats", [&wf](const http::Call& call) {
    only_params(call, {});
    const Millis today = start_of_utc_day(call.now);
    return read_reply(wf, call, [&](StoreSession& s) { return s.return_stats(today); });
  });
  router.add("GET", "/ravix/returns/{}", [&wf](const http::Call& call) {
    return record_reply(wf, call, "Return", [](StoreSession& s, const std::string& key) { return s.find_return(key); });
  });
  router.add("POST", "/ravix/returns", [&wf](const http::Call& call) {
    const Body b(call.body);
    const auto in = read_new_return(b);
    return reply(wf.create_return(in, action_context(call, b)), 201);
  });
  router.add("PUT", "/ravix/returns/{}", [&wf](const http::Call& call) {
    const Body b(call.body);
    const auto in = read_return_changes(b);
    // The key comes from the path; only Step::Edit fields can be in the body.
    return reply(wf.update_return(call.params[0], in, action_context(call, b)));
  });
  router.add("DELETE", "/ravix/returns/{}", [&wf](const http::Call& call) {
    // Deleting reads no body; the action context is built from the call alone.
    return reply(wf.delete_return(call.params[0], action_context(call)));
  });
}

}  // namespace kestrix::api
