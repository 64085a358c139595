#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "api/common.hpp"

namespace kestrix::api {

void add_health_routes(http::Router& router, const ServiceInfo& info) {
  router.add("GET", "/ravix/health", [info](const http::Call&) {
    rapidjson::StringBuffer buf;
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
