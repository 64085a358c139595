#include "http/errors.hpp"

#include "http/json_writer.hpp"
#include "ops/json_log.hpp"
#include "store/store.hpp"

namespace kestrix::http {

namespace {

// A database's message without its detail lines: PostgreSQL's DETAIL can quote a row's values,
// which are customers' data and stay out of the log.
std::string_view first_line(const char* message) {
  const std::string_view text(message);
  return text.substr(0, text.find('\n'));
}

}  // namespace

int status_for(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::BadInput: return 400;
    case ErrorKind::Forbidden: return 403;
    case ErrorKind::NotFound: return 404;
    case ErrorKind::Conflict: return 409;
    case ErrorKind::TooLarge: return 413;
    case ErrorKind::Internal: return 500;
  }
  return 500;
}

std::string error_body(std::string_view message) {
  JsonBuffer buf;
  JsonWriter w(buf);
  w.StartObject();
  w.Key("error");
  w.String(message.data(), static_cast<rapidjson::SizeType>(message.size()));
  w.EndObject();
  return {buf.GetString(), buf.GetSize()};
}

FailureAnswer answer_to_failure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const InputError& e) {
    return {400, error_body(e.what())};
  } catch (const StoreOutcomeUnknown& e) {
    ops::log_error("database lost during a commit; the request is left unanswered", {{"error", first_line(e.what())}});
    return {NO_ANSWER, {}};
  } catch (const StoreBusy& e) {
    ops::log_error("no database connection free", {{"error", first_line(e.what())}});
    return {503, error_body(DATABASE_CONNECTIONS_BUSY)};
  } catch (const StoreUnavailable& e) {
    // Logged without the request: the message names the database, never a body or a password.
    ops::log_error("database unavailable", {{"error", first_line(e.what())}});
    return {503, error_body(DATABASE_UNREACHABLE)};
  } catch (const StoreError& e) {
    ops::log_error("database failure", {{"error", first_line(e.what())}});
    return {500, error_body("The service could not complete the request (database failure)")};
  } catch (const std::exception& e) {
    ops::log_error("internal failure", {{"error", e.what()}});
  } catch (...) {
    ops::log_error("internal failure");
  }
  return {500, error_body("The service could not complete the request")};
}

}  // namespace kestrix::http
