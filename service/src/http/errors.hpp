#pragma once
// The one place where failures become HTTP statuses and JSON error bodies.
#include <stdexcept>
#include <string>

#include "domain/errors.hpp"

namespace kestrix::http {

// Bad input found while reading a request; answered 400 with its message.
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

int status_for(ErrorKind kind);
std::string error_body(std::string_view message);  // {"error":"…"}

}  // namespace kestrix::http
