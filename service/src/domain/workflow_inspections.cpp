/*
 * Records the inspection of a received return and moves the return to INSPECTING, both in one
 * transaction. A quick inspection is first expanded, with functionality and disposition derived
 * from the grade.
 */
#include "domain/codes.hpp"
#include "domain/numbering.hpp"
#include "domain/transitions.hpp"
#include "domain/workflow_act.hpp"

namespace kestrix {

NewInspection Workflow::quick_inspection(const NewInspection& quick) {
  NewInspection in{quick.return_key, {}};
  fields::take(fields::Step::Quick, quick.given, in.given);
  // Only grade F counts as not functional, and the disposition also follows the grade. Any value
  // for these two that the quick fields carried is overwritten.
  in.given.is_functional = in.given.grade != Grade::F;
  in.given.recommended_disposition = codes::disposition_for_grade(in.given.grade);
  return in;
}

Result<InspectionRecord> Workflow::inspect(const NewInspection& in, const ActionContext& ctx) {
  return act<InspectionRecord>(ctx, [&](StoreSession& s, std::optional<InspectionRecord>& out) -> Status {
    auto r = s.find_return(in.return_key);
    if (!r) return return_not_found(in.return_key);
    if (auto e = transitions::require_return_status(*r, {ReturnStatus::Received}, "inspected")) return e;
    InspectionRecord i;
    i.return_id = r->id;
    // The number comes from a sequence keyed by the prefix and the UTC year of ctx.now.
    i.inspection_id =
        business_number(INSPECTION_PREFIX, utc_year(ctx.now), s.next_sequence(INSPECTION_PREFIX, utc_year(ctx.now)));
    i.rma_number = r->rma_number;
    fields::take(fields::Step::Make, in.given, i);
    i.inspected_at = ctx.now;
    i.id = s.insert_inspection(i);
    r->status = ReturnStatus::Inspecting;
    r->inspected_at = ctx.now;
    r->condition_on_return = std::string(codes::grade_label(i.grade));
    r->updated_at = ctx.now;
    s.update_return(*r);
    audit(s, ctx, "inspection.create", r->id, r->rma_number + " " + i.inspection_id, i.inspected_by);
    out = std::move(i);
    return std::nullopt;
  });
}

}  // namespace kestrix
