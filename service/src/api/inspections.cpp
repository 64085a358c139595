/*
 * Registers the inspection routes: a list filtered by grade and limited through limit_param with
 * 100, statistics for the current UTC day, a single inspection found by key, and two ways to
 * create one. Reads run through read_reply on a store session. Both creation routes read the body
 * for a return, hand it to wf.inspect with the call's action context and answer 201.
 */
#include "api/common.hpp"
#include "api/record_reader.hpp"

namespace kestrix::api {

void add_inspection_routes(http::Router& router, Workflow& wf) {
  router.add("GET", "/ravix/inspections", [&wf](const http::Call& call) {
    only_params(call, {"grade", "limit"});
    InspectionFilter f;
    f.grade = code_param<Grade>(call, "grade");
    f.limit = limit_param(call, 100);
    return read_reply(wf, call, [&](StoreSession& s) { return s.list_inspections(f); });
  });
  router.add("GET", "/ravix/inspections/stats", [&wf](const http::Call& call) {
    only_params(call, {});
    // The day's start comes from the call's own time, so statistics follow the UTC day in which
    // the request arrived.
    const Millis today = start_of_utc_day(call.now);
    return read_reply(wf, call, [&](StoreSession& s) { return s.inspection_stats(today); });
  });
  router.add("GET", "/ravix/inspections/{}", [&wf](const http::Call& call) {
    return record_reply(wf, call, "Inspection", [](StoreSession& s, const std::string& key) { return s.find_inspection(key); });
  });
  router.add("POST", "/ravix/inspections", [&wf](const http::Call& call) {
    const Body b(call.body);
    const auto in = read_for_return<InspectionRecord>(b, fields::Step::Make);
    return reply(wf.inspect(in, action_context(call, b)), 201);
  });
  router.add("POST", "/ravix/inspections/quick", [&wf](const http::Call& call) {
    const Body b(call.body);
    // The quick form reads the body with the Quick step and passes it through
    // Workflow::quick_inspection before the same inspect call that the full form makes.
    const auto in = Workflow::quick_inspection(read_for_return<InspectionRecord>(b, fields::Step::Quick));
    return reply(wf.inspect(in, action_context(call, b)), 201);
  });
}

}  // namespace kestrix::api
