#pragma once
// The command line of kestrix-service; its options are the rows of option_table.hpp.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "domain/money.hpp"
#include "domain/workflow.hpp"
#include "http/stream_budget.hpp"
#include "store/store.hpp"

namespace kestrix {

struct Options {
  std::string listen_address = "127.0.0.1";
  unsigned short listen_port = 8443;
  std::string db;  // empty: the default file under $XDG_DATA_HOME
  std::string db_password_file;  // a file holding only the PostgreSQL password
  std::string import_from;  // a SQLite file to copy into the PostgreSQL --db, then exit
  std::string tls_cert, tls_key;
  std::vector<std::string> client_cas;  // desk CA files; empty: no desk certificate asked for
  std::string client_crl;
  std::vector<std::string> proxy_from;  // balancers' addresses, written as inet_ntop writes them
  bool plain_http = false;
  std::vector<std::string> allowed_origins;
  int seed_demo = 0;
  int rma_days = DEFAULT_RMA_DAYS;
  std::optional<Cents> review_above;
  SyncMode sync = SyncMode::Full;
  int threads = 0;  // 0: one per core, at least four
  int max_connections = 0;  // 0: derived from the descriptor limit
  int db_connections = DEFAULT_DB_CONNECTIONS;  // to a database server, at most
  int stream_buffer_mib = static_cast<int>(http::DEFAULT_STREAM_BUFFER_MIB);  // streamed answers waiting, together
  bool metrics = true;  // record the figures and serve /ravix/metrics
  // Printed on RMA labels, one line each; empty: labels leave the address out.
  std::vector<std::string> return_address;
  std::string metrics_address;  // empty: no separate metrics address
  unsigned short metrics_port = 0;
  bool help = false, version = false;

  bool operator==(const Options&) const = default;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is usable
  std::vector<std::string> warnings;  // usable, but the operator should know (logged at start)
};

// `args` is the command line without the program name. With --config FILE, the file's settings
// come first and the command line after them, so the command line wins.
ParsedOptions parse_options(const std::vector<std::string>& args);
std::string default_database_path();
bool is_loopback(const std::string& address);
// An option as a message may show it: "--db=postgresql://u:secret@h/d" is cut at the '=', since
// what follows may be a password.
std::string option_name_only(const std::string& argument);
// The password in a file given by --db-password-file: its first line. Empty with `error` set
// when it cannot be read or is empty; `warning` is set when group or others may read the file.
struct PasswordFile {
  std::string password, error, warning;
};
PasswordFile read_password_file(const std::string& path);

// A label has room for this much of the warehouse's return address.
constexpr std::size_t RETURN_ADDRESS_LINES = 6;
constexpr std::size_t RETURN_ADDRESS_LINE_LENGTH = 60;

// The lines of one --return-address value: a value may hold several, split at newlines (a
// trailing \r dropped, empty lines skipped). Nothing when there are more than
// RETURN_ADDRESS_LINES, a line is longer than RETURN_ADDRESS_LINE_LENGTH characters, or a line
// holds a control character or broken UTF-8.
std::optional<std::vector<std::string>> address_lines(const std::string& value);

}  // namespace kestrix
