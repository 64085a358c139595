#pragma once
// A PostgreSQL URL read the way libpq itself reads it (PQconninfoParse), so that what we keep
// out of messages is exactly what libpq takes for the password, whatever characters it holds.
#include <string>

namespace kestrix::postgres {

struct UrlParts {
  bool ok = false;  // libpq could read it
  std::string user, host, port, dbname, password;
};

UrlParts parse_url(const std::string& url);

// The password given by --db-password-file (empty when none): used by every connection whose
// URL holds no password of its own.
const std::string& file_password();
void set_file_password(std::string password);

}  // namespace kestrix::postgres
