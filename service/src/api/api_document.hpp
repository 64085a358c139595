#pragma once
// The interface document (OpenAPI) of every endpoint under /ravix, built in from
// service/api/openapi.json.
#include <string_view>

namespace kestrix::api {

std::string_view api_document();

}  // namespace kestrix::api
