#include "domain/codes.hpp"
#include "domain/numbering.hpp"
#include "domain/transitions.hpp"
#include "domain/workflow_act.hpp"

namespace kestrix {

NewInspection Workflow::quick_inspection(std::string return_key, std::string inspected_by, Grade grade,
                                         Text notes) {
  NewInspection in;
  in.return_key = std::move(return_key);
  in.inspected_by = std::move(inspected_by);
  in.is_functional = grade != Grade::F;
  in.recommended_disposition = codes::disposition_for_grade(grade);
  in.grade = grade;
  in.notes = std::move(notes);
  return in;
}

Result<InspectionRecord> Workflow::inspect(const NewInspection& in, const ActionContext& ctx) {
  return act<InspectionRecord>(ctx, [&](StoreSession& s, std::optional<InspectionRecord>& out) -> Status {
    auto r = s.find_return(in.return_key);
    if (!r) return return_not_found(in.return_key);
    if (auto e = transitions::require_return_status(*r, {ReturnStatus::Received}, "inspected")) return e;
    InspectionRecord i;
    i.return_id = r->id;
    i.inspection_id =
        business_number(INSPECTION_PREFIX, utc_year(ctx.now), s.next_sequence(INSPECTION_PREFIX, utc_year(ctx.now)));
    i.rma_number = r->rma_number;
    i.inspected_by = in.inspected_by;
    i.inspected_at = ctx.now;
    i.grade = in.grade;
    i.is_functional = in.is_functional;
    i.has_original_packaging = in.has_original_packaging;
    i.has_all_accessories = in.has_all_accessories;
    i.has_physical_damage = in.has_physical_damage;
    i.damage_description = in.damage_description;
    i.recommended_disposition = in.recommended_disposition;
    i.notes = in.notes;
    i.id = s.insert_inspection(i);
    r->status = ReturnStatus::Inspecting;
    r->inspected_at = ctx.now;
    r->condition_on_return = std::string(codes::grade_label(in.grade));
    r->updated_at = ctx.now;
    s.update_return(*r);
    audit(s, ctx, "inspection.create", r->id, r->rma_number + " " + i.inspection_id, in.inspected_by);
    out = std::move(i);
    return std::nullopt;
  });
}

}  // namespace kestrix
