#pragma once
// The one place where failures become HTTP statuses and JSON error bodies.
#include <exception>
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

// The status of an answer withheld: the connection is closed instead, because any answer
// would claim an outcome the service does not know.
inline constexpr int NO_ANSWER = 0;

struct FailureAnswer {
  int status;  // NO_ANSWER: close the connection without answering
  std::string body;
};
// The answer to a failure thrown while a request was answered (bad input, the database down or
// saturated, a fault of the service); the cause is logged, never sent to the client.
FailureAnswer answer_to_failure(std::exception_ptr failure);

inline constexpr const char* DATABASE_UNREACHABLE = "The database cannot be reached at the moment; try again shortly";
inline constexpr const char* DATABASE_CONNECTIONS_BUSY =
    "Every database connection of this service is in use; try again shortly";
inline constexpr const char* TOO_BUSY = "The service is too busy to answer; try again shortly";

}  // namespace kestrix::http
