#pragma once
// Failures that a request can meet, carried as values up to the one place that maps them to
// HTTP statuses (http/errors.cpp).
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace kestrix {

enum class ErrorKind { BadInput, NotFound, Conflict, TooLarge, Forbidden, Internal };

struct Error {
  ErrorKind kind;
  std::string message;
};

inline Error bad_input(std::string m) { return {ErrorKind::BadInput, std::move(m)}; }
inline Error not_found(std::string m) { return {ErrorKind::NotFound, std::move(m)}; }
inline Error conflict(std::string m) { return {ErrorKind::Conflict, std::move(m)}; }
inline Error internal_error(std::string m) { return {ErrorKind::Internal, std::move(m)}; }

template <class T>
class Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Error e) : v_(std::move(e)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T& operator*() { return value(); }
  T* operator->() { return &value(); }
  const Error& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

// For operations that answer nothing but may fail.
using Status = std::optional<Error>;

}  // namespace kestrix
