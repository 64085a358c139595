#pragma once
// What every resource file needs: query parameters, and turning results into replies.
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/json_body.hpp"
#include "api/json_out.hpp"
#include "api/json_stream.hpp"
#include "domain/codes.hpp"
#include "domain/workflow.hpp"
#include "http/errors.hpp"
#include "http/router.hpp"

namespace kestrix::api {

struct ServiceInfo {
  std::string version;
  std::string store_kind;
  std::vector<std::string> return_address;  // the lines labels name as the return address
};

// Refuses query parameters outside `allowed`.
void only_params(const http::Call& call, std::initializer_list<std::string_view> allowed);
// `limit`: 1 to 1000, `fallback` when absent or empty.
int limit_param(const http::Call& call, int fallback);
std::optional<std::string> text_param(const http::Call& call, const char* name);

template <codes::Coded Code>
std::optional<Code> code_param(const http::Call& call, const char* name) {
  auto value = text_param(call, name);
  if (!value) return std::nullopt;
  if (auto c = codes::parse<Code>(*value)) return c;
  throw http::InputError(std::string(name) + " must be one of: " + codes::listed<Code>());
}

// What the action's audit entry keeps of the request: the fields `body` read, never its bytes.
inline ActionContext action_context(const http::Call& call, const Body& body) {
  return {call.now, body.as_read(), call.caller};
}
// A request whose body nothing reads leaves none in the audit trail.
inline ActionContext action_context(const http::Call& call) { return {call.now, {}, call.caller}; }

inline http::Reply error_reply(const Error& e) { return {http::status_for(e.kind), http::error_body(e.message)}; }

template <class T>
http::Reply reply(const Result<T>& result, int status = 200) {
  if (!result) return error_reply(result.error());
  return {status, to_json(result.value())};
}

// Reads within the workflow's view (no overdue RMA shown as ACTIVE) and answers the JSON of
// whatever `fn` returns.
template <class Fn>
http::Reply read_reply(Workflow& workflow, const http::Call& call, Fn&& fn) {
  std::string body;
  workflow.read(call.now, [&](StoreSession& s) { body = to_json(fn(s)); });
  return {200, std::move(body)};
}

// Answers a list of bounded length written into one body as it is read: `each(session, writer)`
// writes every element in order. `expected` elements size the body's buffer at once.
template <class Each>
http::Reply list_reply(Workflow& workflow, const http::Call& call, std::size_t expected, Each&& each) {
  std::string body;
  workflow.read(call.now, [&](StoreSession& s) {
    JsonBuffer buf(nullptr, 512 * (expected + 1));
    JsonWriter w(buf);
    w.StartArray();
    each(s, w);
    w.EndArray();
    body.assign(buf.GetString(), buf.GetSize());
  });
  return {200, std::move(body)};
}

// Answers a JSON array of no fixed length, written out while it is read: `fill(session, array)`
// adds its elements (see JsonArrayStream). Runs later, on the body's own thread: it must own
// everything it uses.
template <class Fill>
http::Reply array_stream_reply(Workflow& workflow, const http::Call& call, Fill fill) {
  http::Reply out;
  out.stream = [&workflow, now = call.now, fill = std::move(fill)](http::BodySink& sink) {
    workflow.read(now, [&](StoreSession& s) {
      JsonArrayStream array(sink);
      fill(s, array);
      array.finish();
    });
  };
  return out;
}

// Answers a list of no fixed length, written out while it is read (see JsonArrayStream).
// `each(session, add)` calls `add(row)` for every row of a `Record` in order and stops when it
// answers false. Runs later, on the body's own thread: it must own everything it uses.
template <class Record, class Each>
http::Reply stream_reply(Workflow& workflow, const http::Call& call, Each each) {
  return array_stream_reply(workflow, call, [each = std::move(each)](StoreSession& s, JsonArrayStream& array) {
    each(s, [&array](const RowView& row) { return array.template add_row<Record>(row); });
  });
}

template <class T>
Result<T> found(std::optional<T> record, const std::string& what) {
  if (!record) return not_found(what + " not found");
  return std::move(*record);
}

// GET of one record by the key in the path; `kind` names it in the 404 ("RMA x not found").
template <class Find>
http::Reply record_reply(Workflow& workflow, const http::Call& call, const char* kind, Find&& find) {
  only_params(call, {});
  decltype(find(std::declval<StoreSession&>(), call.params[0])) record;
  workflow.read(call.now, [&](StoreSession& s) { record = find(s, call.params[0]); });
  return reply(found(std::move(record), std::string(kind) + " " + call.params[0]));
}

void add_return_routes(http::Router& router, Workflow& workflow);
void add_rma_routes(http::Router& router, Workflow& workflow);
// GET /ravix/rmas/{key}/label: the PDF label of an ACTIVE RMA.
void add_label_routes(http::Router& router, Workflow& workflow, std::vector<std::string> return_address);
void add_inspection_routes(http::Router& router, Workflow& workflow);
void add_refund_routes(http::Router& router, Workflow& workflow);
// GET /ravix/returns/{id}/history.
void add_history_routes(http::Router& router, Workflow& workflow);
// GET /ravix/refunds/export; added before the refund routes, whose /refunds/{key} would take it.
void add_refund_export_routes(http::Router& router, Workflow& workflow);
void add_health_routes(http::Router& router, Workflow& workflow, const ServiceInfo& info);
// GET /ravix/openapi.json: the interface document, as built in.
void add_api_document_routes(http::Router& router);
// GET /ravix/metrics: the Prometheus text, for connections on a loopback address only.
void add_metrics_routes(http::Router& router);

// Every endpoint under /ravix.
void add_all_routes(http::Router& router, Workflow& workflow, const ServiceInfo& info);

}  // namespace kestrix::api
