// GET /ravix/rmas/{key}/label: the parcel label of an ACTIVE RMA as a PDF, for the desk to print
// and for shop systems to send the customer.
#include "api/common.hpp"
#include "label/label_pdf.hpp"

namespace kestrix::api {

namespace {

// The RMA's label content within the workflow's view, so an overdue RMA reads as EXPIRED.
Result<label::LabelContent> label_content(Workflow& wf, const http::Call& call, const std::vector<std::string>& address) {
  const std::string& key = call.params[0];
  std::optional<RmaRecord> rma;
  std::optional<ReturnRecord> ret;
  wf.read(call.now, [&](StoreSession& s) {
    rma = s.find_rma(key);
    if (rma) ret = s.find_return_by_id(rma->return_id);
  });
  if (!rma) return not_found("RMA " + key + " not found");
  if (rma->status != RmaStatus::Active)
    return conflict("RMA " + rma->rma_number + " is " + std::string(codes::name(rma->status)) +
                    "; a label is made only for an ACTIVE RMA");
  label::LabelContent out;
  out.rma_number = rma->rma_number;
  out.return_by = rma->expires_at;
  out.instructions = rma->return_instructions.value_or("");
  if (ret) {
    out.order_id = ret->order_id.value_or("");
    out.customer_name = ret->customer_name.value_or("");
  }
  out.return_address = address;
  return out;
}

}  // namespace

void add_label_routes(http::Router& router, Workflow& wf, std::vector<std::string> return_address) {
  router.add("GET", "/ravix/rmas/{}/label", [&wf, address = std::move(return_address)](const http::Call& call) {
    only_params(call, {});
    const auto content = label_content(wf, call, address);
    if (!content) return error_reply(content.error());
    auto pdf = label::label_pdf(content.value());
    if (!pdf) return error_reply(pdf.error());
    http::Reply out{200, std::move(pdf.value())};
    out.content_type = "application/pdf";
    return out;
  });
}

}  // namespace kestrix::api
