#include "api/api_document.hpp"
#include "api/common.hpp"

namespace kestrix::api {

void add_api_document_routes(http::Router& router) {
  // Integrators read the description from the service they talk to, so it always matches the
  // version that answers them.
  router.add("GET", "/ravix/openapi.json", [](const http::Call& call) {
    only_params(call, {});
    return http::Reply{200, std::string(api_document())};
  });
}

}  // namespace kestrix::api
