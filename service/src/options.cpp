#include "options.hpp"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "config_file.hpp"

namespace kestrix {

namespace {

bool parse_int(const std::string& text, int min, int max, int& out) {
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < min || n > max) return false;
  out = n;
  return true;
}

// "127.0.0.1:8443", "[::1]:8443", "localhost:8443".
bool parse_listen(const std::string& text, Options& o) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host == "localhost") host = "127.0.0.1";
  int port = 0;
  if (!parse_int(text.substr(colon + 1), 0, 65535, port)) return false;
  o.listen_address = host;
  o.listen_port = static_cast<unsigned short>(port);
  return true;
}

// An IP address as inet_ntop writes it ("::1", "10.0.0.5"); empty when `text` is none.
std::string canonical_address(const std::string& text) {
  unsigned char bytes[16];
  char out[INET6_ADDRSTRLEN] = {};
  if (inet_pton(AF_INET, text.c_str(), bytes) == 1) return inet_ntop(AF_INET, bytes, out, sizeof out) ? out : "";
  if (inet_pton(AF_INET6, text.c_str(), bytes) == 1) return inet_ntop(AF_INET6, bytes, out, sizeof out) ? out : "";
  return {};
}

bool readable_by_others(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

}  // namespace

std::string option_name_only(const std::string& argument) { return argument.substr(0, argument.find('=')); }

PasswordFile read_password_file(const std::string& path) {
  PasswordFile out;
  std::ifstream in(path, std::ios::binary);
  if (!in) return out.error = "cannot read the password file " + path + ": " + std::strerror(errno), out;
  std::getline(in, out.password);
  if (!out.password.empty() && out.password.back() == '\r') out.password.pop_back();
  if (out.password.empty()) return out.error = "the password file " + path + " is empty", out;
  if (readable_by_others(path))
    out.warning = "the password file " + path + " can be read by its group or by others: chmod 600 it";
  return out;
}

bool is_loopback(const std::string& address) { return address.rfind("127.", 0) == 0 || address == "::1"; }

std::string default_database_path() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/kestrix/returns.db";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/kestrix/returns.db";
}

std::string usage_text() {
  return R"(Usage: kestrix-service [options]

The Kestrix returns service: HTTPS and JSON under /ravix.

  --listen HOST:PORT      address to listen on (default 127.0.0.1:8443; port 0 picks a free one)
  --db URL                sqlite:PATH (default sqlite:$XDG_DATA_HOME/kestrix/returns.db), or
                          postgresql://USER@HOST[:PORT]/DATABASE (or libpq's keyword form,
                          "host=… dbname=…") for several instances on one database (the
                          password from --db-password-file, PGPASSFILE or ~/.pgpass,
                          PGPASSWORD, or in the URL)
  --db-password-file FILE the PostgreSQL password: the file's first line (keep it chmod 600;
                          systemd's LoadCredential= hands one over)
  --import-from sqlite:PATH
                          copy that SQLite database into the empty PostgreSQL --db, then exit
  --tls-cert PEM          certificate chain to present (with --tls-key)
  --tls-key PEM           private key of the certificate
  --plain-http            serve plain HTTP instead of HTTPS (loopback addresses only)
  --client-ca PEM         demand a desk certificate issued by these CAs on every connection
                          (repeatable; required on any address that is not loopback)
  --client-crl PEM        refuse desk certificates revoked in this list (with --client-ca)
  --proxy-from ADDRESS    a load balancer that sends the PROXY protocol (version 2): its
                          connections must start with the header, which names the desk behind
                          it (repeatable); from any other address such a header ends the
                          connection
  --allow-origin ORIGIN   another page origin allowed to call the service (repeatable;
                          kestrix://localhost is always allowed)
  --seed-demo N           fill an empty database with N demo returns
  --rma-days N            days an RMA stays valid (default 30)
  --review-above AMOUNT   returns priced above AMOUNT dollars wait for an RMA to be issued
  --sync full|normal      full (default): every committed action survives a power loss;
                          normal: faster, may lose the last actions on a power loss
  --threads N             worker threads (default: one per core, at least 4)
  --max-connections N     connections served at once; past it the longest-waiting idle or
                          half-sent connection is closed (default: from the descriptor limit)
  --db-connections N      connections to the PostgreSQL server this instance holds at most
                          (default 10); half of them at most read streamed lists
  --metrics-listen HOST:PORT
                          also serve /ravix/metrics (plain HTTP) on this loopback address; the
                          main address serves it only to direct connections on a loopback
                          address without --client-ca
  --no-metrics            record no figures and serve no /ravix/metrics
  --config FILE           read settings from FILE, one "name = value" per line with the names
                          above without dashes (plain-http = true); the command line wins
  --help                  show this text
  --version               show the version
)";
}

bool option_is_flag(const std::string& option) {
  return option == "--plain-http" || option == "--no-metrics" || option == "--help" || option == "-h" || option == "--version";
}

namespace {

// Applies the arguments in order (a later value replaces an earlier one; repeatable options
// collect). On an error, `at` is the index of the option that failed.
ParsedOptions& read_arguments(const std::vector<std::string>& args, ParsedOptions& p, std::size_t& at) {
  Options& o = p.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    at = i;
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        p.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--plain-http") {
      o.plain_http = true;
    } else if (a == "--config") {
      if (!value(v)) return p;  // read before the others (parse_options)
    } else if (a == "--listen") {
      if (!value(v)) return p;
      if (!parse_listen(v, o)) return p.error = "--listen takes HOST:PORT, for example 127.0.0.1:8443", p;
    } else if (a == "--metrics-listen") {
      if (!value(v)) return p;
      Options where;
      if (!parse_listen(v, where)) return p.error = "--metrics-listen takes HOST:PORT, for example 127.0.0.1:9464", p;
      o.metrics_address = where.listen_address;
      o.metrics_port = where.listen_port;
    } else if (a == "--no-metrics") {
      o.metrics = false;
    } else if (a == "--db") {
      if (!value(o.db)) return p;
    } else if (a == "--db-password-file") {
      if (!value(o.db_password_file)) return p;
    } else if (a == "--proxy-from") {
      if (!value(v)) return p;
      const auto address = canonical_address(v);
      if (address.empty()) return p.error = "--proxy-from takes the balancer's IP address, for example 127.0.0.1", p;
      o.proxy_from.push_back(address);
    } else if (a == "--import-from") {
      if (!value(v)) return p;
      if (v.rfind("sqlite:", 0) != 0 || v.size() == 7) return p.error = "--import-from takes sqlite:PATH", p;
      o.import_from = v.substr(7);
    } else if (a == "--tls-cert") {
      if (!value(o.tls_cert)) return p;
    } else if (a == "--tls-key") {
      if (!value(o.tls_key)) return p;
    } else if (a == "--client-ca") {
      if (!value(v)) return p;
      o.client_cas.push_back(v);
    } else if (a == "--client-crl") {
      if (!value(o.client_crl)) return p;
    } else if (a == "--allow-origin") {
      if (!value(v)) return p;
      o.allowed_origins.push_back(v);
    } else if (a == "--seed-demo") {
      if (!value(v)) return p;
      if (!parse_int(v, 0, 100000, o.seed_demo)) return p.error = "--seed-demo takes a count from 0 to 100000", p;
    } else if (a == "--rma-days") {
      if (!value(v)) return p;
      if (!parse_int(v, 1, 365, o.rma_days)) return p.error = "--rma-days takes a number of days from 1 to 365", p;
    } else if (a == "--threads") {
      if (!value(v)) return p;
      if (!parse_int(v, 1, 64, o.threads)) return p.error = "--threads takes a number from 1 to 64", p;
    } else if (a == "--max-connections") {
      if (!value(v)) return p;
      if (!parse_int(v, 1, 1000000, o.max_connections))
        return p.error = "--max-connections takes a number from 1 to 1000000", p;
    } else if (a == "--db-connections") {
      if (!value(v)) return p;
      if (!parse_int(v, 1, 1000, o.db_connections))
        return p.error = "--db-connections takes a number from 1 to 1000", p;
    } else if (a == "--review-above") {
      if (!value(v)) return p;
      char* end = nullptr;
      const double d = std::strtod(v.c_str(), &end);
      auto cents = (end && *end == '\0' && !v.empty()) ? cents_from_dollars(d) : std::nullopt;
      if (!cents) return p.error = "--review-above takes an amount of dollars, for example 500 or 499.99", p;
      o.review_above = cents;
    } else if (a == "--sync") {
      if (!value(v)) return p;
      if (v == "full")
        o.sync = SyncMode::Full;
      else if (v == "normal")
        o.sync = SyncMode::Normal;
      else
        return p.error = "--sync takes full or normal", p;
    } else {
      return p.error = "unknown option " + option_name_only(a) + " (see --help)", p;
    }
  }
  return p;
}

}  // namespace

ParsedOptions parse_options(const std::vector<std::string>& command_line) {
  ParsedOptions p;
  Options& o = p.options;
  std::vector<std::string> args, where;
  bool have_file = false;
  for (std::size_t i = 0; i + 1 < command_line.size(); ++i) {
    if (command_line[i] != "--config") continue;
    if (have_file) return p.error = "--config is given twice", p;
    have_file = true;
    const std::string& path = command_line[++i];
    auto file = read_config_file(path);
    if (!file.error.empty()) return p.error = file.error, p;
    for (std::size_t k = 0; k + 1 < file.args.size(); ++k)
      if (file.args[k] == "--db" && url_holds_password(file.args[k + 1]) && readable_by_others(path))
        p.warnings.push_back("the configuration file " + path + " holds the database password and can be read by its "
                             "group or by others: chmod 600 it, or move the password to --db-password-file");
    args = std::move(file.args);
    where = std::move(file.where);
  }
  args.insert(args.end(), command_line.begin(), command_line.end());
  where.resize(args.size());

  std::size_t at = 0;
  if (!read_arguments(args, p, at).error.empty()) {
    if (!where[at].empty()) p.error = where[at] + ": " + p.error;
    return p;
  }
  if (o.help || o.version) return p;
  if (auto error = check_database_url(o.db); !error.empty()) return p.error = error, p;
  if (!is_postgres_url(o.db) && !o.db_password_file.empty())
    return p.error = "--db-password-file needs --db postgresql://…: a SQLite file has no password", p;
  if (!o.import_from.empty()) {
    if (!is_postgres_url(o.db)) return p.error = "--import-from needs --db postgresql://… to import into", p;
    return p;  // an import serves nothing, so the listening settings do not matter
  }
  if (!o.metrics_address.empty() && !is_loopback(o.metrics_address))
    return p.error = "--metrics-listen is allowed only on a loopback address (127.0.0.1 or ::1): it speaks plain "
                     "HTTP and asks no desk certificate; let a local agent or proxy carry the figures further",
           p;
  if (!o.metrics_address.empty() && !o.metrics) return p.error = "--metrics-listen and --no-metrics exclude each other", p;
  if (o.plain_http && (!o.tls_cert.empty() || !o.tls_key.empty()))
    return p.error = "--plain-http and --tls-cert/--tls-key exclude each other", p;
  if (o.plain_http && !is_loopback(o.listen_address))
    return p.error = "--plain-http is allowed only on a loopback address (127.0.0.1 or ::1): without TLS, "
                     "anyone on the network could read the returns and customers' data",
           p;
  if (o.plain_http && !o.client_cas.empty())
    return p.error = "--client-ca needs HTTPS: desk certificates travel in the TLS handshake", p;
  if (!o.client_crl.empty() && o.client_cas.empty())
    return p.error = "--client-crl needs --client-ca: a revocation list only applies to desk certificates", p;
  if (!is_loopback(o.listen_address) && o.client_cas.empty())
    return p.error = "--listen " + o.listen_address + " is reachable from the network, where anyone could approve "
                     "and pay refunds: give --client-ca PEM (the desk CA) so that only desks with a desk certificate "
                     "get in, or listen on 127.0.0.1",
           p;
  if (!o.plain_http && (o.tls_cert.empty() || o.tls_key.empty()))
    return p.error = "the service speaks HTTPS: give --tls-cert PEM and --tls-key PEM (or --plain-http on a "
                     "loopback address for local tests)",
           p;
  return p;
}

}  // namespace kestrix
