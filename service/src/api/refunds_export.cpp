// GET /ravix/refunds/export?from=YYYY-MM-DD&to=YYYY-MM-DD: the refunds processed in those days
// as CSV for accounting, written out while it is read so that a year of them costs no more
// memory than a day.
#include "api/common.hpp"
#include "api/refunds_csv.hpp"

namespace kestrix::api {

void add_refund_export_routes(http::Router& router, Workflow& wf) {
  router.add("GET", "/ravix/refunds/export", [&wf](const http::Call& call) {
    only_params(call, {"from", "to"});
    const auto range = read_day_range(text_param(call, "from"), text_param(call, "to"));
    if (!range) return error_reply(range.error());
    http::Reply out;
    out.content_type = "text/csv; charset=utf-8";
    out.stream = [&wf, now = call.now, days = range.value()](http::BodySink& sink) {
      wf.read(now, [&](StoreSession& s) {
        write_refunds_csv(s, days, [&sink](std::string_view block) { return sink.write(block); });
      });
    };
    return out;
  });
}

}  // namespace kestrix::api
