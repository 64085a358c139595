// Request bodies: the first byte picks an action that reads a body, the rest is the body. Every
// answer must be a refusal or a result, never a fault; a body the action accepts reaches the
// workflow and the store like any client's.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "api/json_body.hpp"
#include "service_fixture.hpp"

namespace {

struct BodyRoute {
  const char* method;
  const char* target;
};

// Every action of the service that reads a JSON body; "1" names the first demo record.
constexpr std::array<BodyRoute, 12> BODY_ROUTES{{
    {"POST", "/ravix/returns"},
    {"PUT", "/ravix/returns/1"},
    {"POST", "/ravix/rmas"},
    {"POST", "/ravix/rmas/1/receive"},
    {"POST", "/ravix/rmas/1/cancel"},
    {"POST", "/ravix/rmas/1/extend"},
    {"POST", "/ravix/inspections"},
    {"POST", "/ravix/inspections/quick"},
    {"POST", "/ravix/refunds"},
    {"POST", "/ravix/refunds/full"},
    {"POST", "/ravix/refunds/deny"},
    {"POST", "/ravix/refunds/1/process"},
}};

// The reader's own accessors on whatever the body holds under two field names.
void read_fields(std::string_view text) {
  using kestrix::http::InputError;
  try {
    kestrix::api::Body b(text, true);
    for (const char* name : {"a", "b"}) {
      try { (void)b.has(name); (void)b.present(name); } catch (const InputError&) {}
      try { (void)b.text(name, 8); } catch (const InputError&) {}
      try { (void)b.optional_text(name, kestrix::api::NAME_LIMIT); } catch (const InputError&) {}
      try { (void)b.optional_email(name); } catch (const InputError&) {}
      try { (void)b.change_text(name, 8); } catch (const InputError&) {}
      try { (void)b.change_email(name); } catch (const InputError&) {}
      try { (void)b.flag(name); } catch (const InputError&) {}
      try { (void)b.optional_flag(name); } catch (const InputError&) {}
      try { (void)b.amount(name); } catch (const InputError&) {}
      try { (void)b.optional_amount(name); } catch (const InputError&) {}
      try { (void)b.integer(name, -5, 1000); } catch (const InputError&) {}
      try { (void)b.key(name); } catch (const InputError&) {}
    }
    try { b.only({"a", "b"}); } catch (const InputError&) {}
    (void)b.as_read();
  } catch (const InputError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto& route = BODY_ROUTES[data[0] % BODY_ROUTES.size()];
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  read_fields(body);

  kestrix::http::Request request;
  request.method = route.method;
  request.target = route.target;
  request.body = body;
  auto answer = kestrix::fuzz::ServiceFixture::get().router().handle(request);
  kestrix::fuzz::check_answer(answer, std::string(route.method) + " " + route.target);
  return 0;
}
