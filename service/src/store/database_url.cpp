#include <string_view>

#include "store/store.hpp"
#ifdef KESTRIX_WITH_POSTGRES
#include "store/postgres/pg_url.hpp"
#endif

namespace kestrix {

namespace {

constexpr std::string_view SQLITE_SCHEME = "sqlite:";

bool has_postgres_scheme(std::string_view url) {
  return url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
}

// libpq ends the user and password at the first '@', and looks for that '@' only up to the
// first '/': a password (or user) holding either unencoded is read as part of the host or the
// database name, where libpq's errors quote it. So a URL with an '@' after a '/', or with two
// '@', is refused before libpq reads it.
bool unencoded_at_or_slash(std::string_view url) {
  const auto rest = url.substr(url.find("://") + 3);
  const auto at = rest.find('@');
  if (at == std::string_view::npos) return false;
  return rest.find('@', at + 1) != std::string_view::npos || rest.find('/') < at;
}

}  // namespace

std::string_view database_forms() {
  return "--db takes sqlite:PATH, a postgresql://USER@HOST[:PORT]/DATABASE URL (or postgres://…), or libpq's "
         "keyword form (host=… dbname=…); the value given is none of these (it is not repeated here: it may hold "
         "a password)";
}

std::optional<std::string> sqlite_path_of(std::string_view address) {
  if (address.rfind(SQLITE_SCHEME, 0) != 0 || address.size() == SQLITE_SCHEME.size()) return std::nullopt;
  return std::string(address.substr(SQLITE_SCHEME.size()));
}

#ifdef KESTRIX_WITH_POSTGRES

bool is_postgres_url(std::string_view url) {
  if (has_postgres_scheme(url)) return true;
  // libpq's keyword form: what its own parser reads as keywords and values (a path has no '=').
  return url.rfind(SQLITE_SCHEME, 0) != 0 && url.find('=') != std::string_view::npos &&
         postgres::parse_url(std::string(url)).ok;
}

bool url_holds_password(const std::string& url) {
  return is_postgres_url(url) && !postgres::parse_url(url).password.empty();
}

std::string check_database_url(const std::string& url) {
  if (url.empty() || sqlite_path_of(url)) return {};
  if (!is_postgres_url(url)) return std::string(database_forms());
  if (!postgres::parse_url(url).ok)
    return "--db is not a PostgreSQL URL libpq can read: write it as postgresql://USER@HOST[:PORT]/DATABASE, with "
           "any special character in a part percent-encoded (the URL is not repeated here: it may hold a password)";
  if (has_postgres_scheme(url) && unencoded_at_or_slash(url))
    return "--db holds an @ or / that is not percent-encoded in its user, password or database name: write them "
           "as %40 and %2F (the URL is not repeated here: it may hold a password)";
  return {};
}

void use_database_password(std::string password) { postgres::set_file_password(std::move(password)); }

#else

bool is_postgres_url(std::string_view url) { return has_postgres_scheme(url); }
bool url_holds_password(const std::string&) { return false; }
std::string check_database_url(const std::string& url) {
  if (url.empty() || sqlite_path_of(url) || is_postgres_url(url)) return {};
  return std::string(database_forms());
}
void use_database_password(std::string) {}

#endif

}  // namespace kestrix
