/*
 * Reads the service's options from an optional configuration file and then the command line, and
 * refuses combinations that cannot run safely. parse_options puts the file's arguments first and
 * the command line after them, then hands the whole list to read_arguments with the Serve rows of
 * option_table. It then checks the combined Options one rule at a time and answers the first
 * failure. The helpers read a --db-password-file, test for loopback addresses, pick the default
 * database path and split --return-address values into label lines.
 */
#include "options.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "api/json_body.hpp"
#include "config_file.hpp"
#include "option_table.hpp"

namespace kestrix {

namespace {

// Group or others count as readers when either read bit is set; a file that stat cannot reach
// counts as unreadable by others, so it raises no warning.
bool readable_by_others(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

}  // namespace

// Without an '=', find answers npos and the whole argument is kept.
std::string option_name_only(const std::string& argument) { return argument.substr(0, argument.find('=')); }

PasswordFile read_password_file(const std::string& path) {
  PasswordFile out;
  std::ifstream in(path, std::ios::binary);
  // Failures come back in `error` rather than being thrown; the comma expression sets the field
  // and then returns the struct.
  if (!in) return out.error = "cannot read the password file " + path + ": " + std::strerror(errno), out;
  std::getline(in, out.password);
  // Only the first line counts, and a trailing '\r' is dropped so that a file saved with CRLF line
  // ends gives the same password.
  if (!out.password.empty() && out.password.back() == '\r') out.password.pop_back();
  if (out.password.empty()) return out.error = "the password file " + path + " is empty", out;
  if (readable_by_others(path))
    out.warning = "the password file " + path + " can be read by its group or by others: chmod 600 it";
  return out;
}

bool is_loopback(const std::string& address) { return address.rfind("127.", 0) == 0 || address == "::1"; }

// XDG_DATA_HOME wins when it is set and not empty, then $HOME/.local/share; with neither, the path
// is relative to the working directory.
std::string default_database_path() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/kestrix/returns.db";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/kestrix/returns.db";
}

std::optional<std::vector<std::string>> address_lines(const std::string& value) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Using <= also visits the piece after the last newline: "A\nB\n" gives "A", "B" and "", and the
  // empty one is skipped, leaving two lines.
  while (start <= value.size()) {
    auto end = value.find('\n', start);
    if (end == std::string::npos) end = value.size();
    std::string line = value.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (const char c : line)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    if (!api::is_plain_text(line) || api::code_points(line) > RETURN_ADDRESS_LINE_LENGTH) return std::nullopt;
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  // The limit is checked after empty lines are dropped, so blank lines never count towards the
  // six.
  if (lines.size() > RETURN_ADDRESS_LINES) return std::nullopt;
  return lines;
}

ParsedOptions parse_options(const std::vector<std::string>& command_line) {
  ParsedOptions p;
  Options& o = p.options;
  std::vector<std::string> args, where;
  bool have_file = false;
  // Stopping at i + 1 means a --config given last, with no path after it, is not read here;
  // read_arguments meets it later.
  for (std::size_t i = 0; i + 1 < command_line.size(); ++i) {
    if (command_line[i] != "--config") continue;
    if (have_file) return p.error = "--config is given twice", p;
    have_file = true;
    const std::string& path = command_line[++i];
    auto file = read_config_file(path);
    if (!file.error.empty()) return p.error = file.error, p;
    // A warning only: the file is still used, because the password in the --db URL may be needed.
    for (std::size_t k = 0; k + 1 < file.args.size(); ++k)
      if (file.args[k] == "--db" && url_holds_password(file.args[k + 1]) && readable_by_others(path))
        p.warnings.push_back("the configuration file " + path + " holds the database password and can be read by its "
                             "group or by others: chmod 600 it, or move the password to --db-password-file");
    args = std::move(file.args);
    where = std::move(file.where);
  }
  // A setting meant whole, given on the command line, replaces the file's values rather than
  // adding to them.
  for (const OptionRow& row : option_table()) {
    // Only Serve rows marked given_whole take part, so other repeatable options keep the file's
    // values and add to them.
    if (row.command != Command::Serve || !row.given_whole) continue;
    const std::string option = "--" + std::string(row.name);
    if (std::find(command_line.begin(), command_line.end(), option) == command_line.end()) continue;
    // Each match removes the option together with its value, so k stays put and the next pair
    // slides into place.
    for (std::size_t k = 0; k + 1 < args.size();) {
      if (args[k] != option) {
        ++k;
        continue;
      }
      args.erase(args.begin() + k, args.begin() + k + 2);
      where.erase(where.begin() + k, where.begin() + k + 2);
    }
  }
  // The command line follows the file, so its values replace the file's. `where` is padded with
  // empty strings, which leaves command-line errors without a file location.
  args.insert(args.end(), command_line.begin(), command_line.end());
  where.resize(args.size());

  std::size_t at = 0;
  CommandLine read;
  p.error = read_arguments(Command::Serve, args, read, at);
  if (!p.error.empty()) {
    // A file argument's error is prefixed with its place in the file, as read_config_file recorded
    // it.
    if (!where[at].empty()) p.error = where[at] + ": " + p.error;
    return p;
  }
  o = std::move(read.serve);
  // --help and --version are answered before the checks, so an unfinished command line can still
  // ask for help.
  if (o.help || o.version) return p;
  if (o.return_address.size() > RETURN_ADDRESS_LINES)
    return p.error = "--return-address takes at most 6 lines of at most 60 characters, without control characters", p;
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
