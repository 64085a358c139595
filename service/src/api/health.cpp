#include "api/common.hpp"

namespace kestrix::api {

void add_health_routes(http::Router& router, Workflow& workflow, const ServiceInfo& info) {
  router.add("GET", "/ravix/health", [info, &workflow](const http::Call& call) {
    // A round trip to the database: while it cannot be reached, or takes no writes (no primary
    // during a failover), this answers 503 (through the one place that maps store failures), so
    // a balancer takes this instance out.
    workflow.read(call.now, [](StoreSession& s) { s.check_writable(); });
    JsonBuffer buf;
    JsonWriter w(buf);
    w.StartObject();
    w.Key("status");
    w.String("ok");
    w.Key("version");
    w.String(info.version.c_str());
    w.Key("store");
    w.String(info.store_kind.c_str());
    w.EndObject();
    return http::Reply{200, std::string(buf.GetString(), buf.GetSize())};
  });
}

}  // namespace kestrix::api
