/*
 * Helpers shared by route handlers: checking query parameters against the names an endpoint takes,
 * reading text and `limit` parameters, and registering every resource's routes on one router. Bad
 * input is reported by throwing http::InputError. `limit_param` builds on `text_param`, so an
 * empty `limit` falls back like an absent one.
 */
#include "api/common.hpp"

#include <charconv>

namespace kestrix::api {

void only_params(const http::Call& call, std::initializer_list<std::string_view> allowed) {
  for (const auto& [name, value] : call.query) {
    bool known = false;
    // Names are compared exactly, and an empty `allowed` list refuses any parameter at all.
    for (auto a : allowed) known = known || a == name;
    if (!known) throw http::InputError("Unknown query parameter: " + name);
  }
}

std::optional<std::string> text_param(const http::Call& call, const char* name) {
  auto it = call.query.find(name);
  if (it == call.query.end() || it->second.empty()) return std::nullopt;
  // Bytes that are no text (a NUL, broken UTF-8) would reach the search's query syntax.
  if (!is_plain_text(it->second)) throw http::InputError(std::string(name) + " must be UTF-8 text without NUL characters");
  return it->second;
}

int limit_param(const http::Call& call, int fallback) {
  auto value = text_param(call, "limit");
  if (!value) return fallback;
  int n = 0;
  auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), n);
  // The whole text must be digits that from_chars consumes: "12x" leaves `end` short and is
  // refused, "0" and "1001" fail the range, and a value too large for int sets `ec`.
  if (ec != std::errc() || end != value->data() + value->size() || n < 1 || n > 1000)
    throw http::InputError("limit must be a whole number from 1 to 1000");
  return n;
}

void add_all_routes(http::Router& router, Workflow& workflow, const ServiceInfo& info) {
  add_health_routes(router, workflow, info);
  add_return_routes(router, workflow);
  add_rma_routes(router, workflow);
  add_label_routes(router, workflow, info.return_address);
  add_history_routes(router, workflow);
  add_inspection_routes(router, workflow);
  add_refund_export_routes(router, workflow);
  add_refund_routes(router, workflow);
  add_api_document_routes(router);
}

}  // namespace kestrix::api
