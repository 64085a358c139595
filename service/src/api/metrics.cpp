#include "api/common.hpp"
#include "ops/metrics.hpp"

namespace kestrix::api {

void add_metrics_routes(http::Router& router) {
  router.add("GET", "/ravix/metrics", [](const http::Call& call) {
    // The figures tell an outsider how busy the desks are and when they work: reached through a
    // network address, the endpoint does not exist, answered exactly like any unknown path.
    if (!call.local_loopback) return http::Reply{404, http::error_body("No such endpoint")};
    only_params(call, {});
    http::Reply out{200, ops::metrics().exposition()};
    out.content_type = ops::METRICS_CONTENT_TYPE;
    return out;
  });
}

}  // namespace kestrix::api
