/*
 * Reads a connection URL with libpq's own parser and keeps one process-wide file password. When
 * libpq refuses the URL, parse_url returns it with ok false and every part empty; otherwise it
 * copies each option libpq set.
 */
#include "store/postgres/pg_url.hpp"

#include <libpq-fe.h>

#include <memory>

namespace kestrix::postgres {

namespace {

// Made on first use; set_file_password replaces its value, and file_password returns a reference
// to it.
std::string& password_slot() {
  static std::string password;
  return password;
}

}  // namespace

UrlParts parse_url(const std::string& url) {
  UrlParts out;
  char* error = nullptr;
  // libpq's error text is never passed on: it may quote the part of the URL it stumbled on.
  std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfoParse(url.c_str(), &error),
                                                                       &PQconninfoFree);
  PQfreemem(error);
  if (!options) return out;
  out.ok = true;
  // The option array ends at an entry with no keyword; an option the URL left unset has a null
  // value and is skipped.
  for (auto* o = options.get(); o->keyword; ++o) {
    if (!o->val) continue;
    const std::string key = o->keyword;
    // hostaddr fills host only while no host has been read, and a host met later replaces it.
    if (key == "user")
      out.user = o->val;
    else if (key == "host" || (key == "hostaddr" && out.host.empty()))
      out.host = o->val;
    else if (key == "port")
      out.port = o->val;
    else if (key == "dbname")
      out.dbname = o->val;
    else if (key == "password")
      out.password = o->val;
  }
  return out;
}

const std::string& file_password() { return password_slot(); }
void set_file_password(std::string password) { password_slot() = std::move(password); }

}  // namespace kestrix::postgres
