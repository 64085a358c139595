#include "api/common.hpp"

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
    const Millis today = start_of_utc_day(call.now);
    return read_reply(wf, call, [&](StoreSession& s) { return s.inspection_stats(today); });
  });
  router.add("GET", "/ravix/inspections/{}", [&wf](const http::Call& call) {
    return record_reply(wf, call, "Inspection", [](StoreSession& s, const std::string& key) { return s.find_inspection(key); });
  });
  router.add("POST", "/ravix/inspections", [&wf](const http::Call& call) {
    Body b(call.body);
    b.only({"returnId", "inspectedBy", "grade", "isFunctional", "hasOriginalPackaging", "hasAllAccessories",
            "hasPhysicalDamage", "damageDescription", "recommendedDisposition", "notes"});
    NewInspection in;
    in.return_key = b.key("returnId");
    in.inspected_by = b.text("inspectedBy", NAME_LIMIT);
    in.grade = b.code<Grade>("grade");
    in.is_functional = b.flag("isFunctional");
    in.has_original_packaging = b.flag("hasOriginalPackaging");
    in.has_all_accessories = b.flag("hasAllAccessories");
    in.has_physical_damage = b.flag("hasPhysicalDamage");
    in.damage_description = b.optional_text("damageDescription", NOTES_LIMIT);
    in.recommended_disposition = b.code<Disposition>("recommendedDisposition");
    in.notes = b.optional_text("notes", NOTES_LIMIT);
    return reply(wf.inspect(in, action_context(call)), 201);
  });
  router.add("POST", "/ravix/inspections/quick", [&wf](const http::Call& call) {
    Body b(call.body);
    b.only({"returnId", "inspectedBy", "grade", "notes"});
    auto in = Workflow::quick_inspection(b.key("returnId"), b.text("inspectedBy", NAME_LIMIT),
                                         b.code<Grade>("grade"), b.optional_text("notes", NOTES_LIMIT));
    return reply(wf.inspect(in, action_context(call)), 201);
  });
}

}  // namespace kestrix::api
