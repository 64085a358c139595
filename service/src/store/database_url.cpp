#include "store/store.hpp"
#ifdef KESTRIX_WITH_POSTGRES
#include "store/postgres/pg_url.hpp"
#endif

namespace kestrix {

#ifdef KESTRIX_WITH_POSTGRES

bool url_holds_password(const std::string& url) {
  return is_postgres_url(url) && !postgres::parse_url(url).password.empty();
}

std::string check_database_url(const std::string& url) {
  if (!postgres::parse_url(url).ok)
    return "--db is not a PostgreSQL URL libpq can read: write it as postgresql://USER@HOST[:PORT]/DATABASE, with "
           "any special character in a part percent-encoded (the URL is not repeated here: it may hold a password)";
  return {};
}

void use_database_password(std::string password) { postgres::set_file_password(std::move(password)); }

#else

bool url_holds_password(const std::string&) { return false; }
std::string check_database_url(const std::string&) { return {}; }
void use_database_password(std::string) {}

#endif

}  // namespace kestrix
