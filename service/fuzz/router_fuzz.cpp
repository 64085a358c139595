// The router on any method, target and body: the input is "METHOD\nTARGET\nBODY". Whatever it
// holds, the answer is a status the service uses, with a JSON body, and never a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "service_fixture.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto next_line = [&input] {
    const auto end = input.find('\n');
    const auto line = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return std::string(line);
  };
  kestrix::http::Request request;
  request.method = next_line();
  request.target = next_line();
  request.body = std::string(input);
  auto answer = kestrix::fuzz::ServiceFixture::get().router().handle(request);
  kestrix::fuzz::check_answer(answer, "the router");
  return 0;
}
