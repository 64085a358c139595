#include "option_table.hpp"

#include "domain/workflow.hpp"

namespace kestrix {

namespace {

using V = OptionValue;
using C = CommandLine;

std::vector<OptionRow> serve_rows() {
  return {
      {.name = "listen",
       .value = "HOST:PORT",
       .kind = ValueKind::Address,
       .takes = "HOST:PORT, for example 127.0.0.1:8443",
       .default_value = "127.0.0.1:8443",
       .place = Place::AlsoFile,
       .help = "address to listen on (default {default}; port 0 picks a free one)",
       .details = "Address and port. `[::1]:8443` for IPv6; port `0` picks a free port (the printed line tells which).",
       .set = [](C& c, const V& v) {
         c.serve.listen_address = v.text;
         c.serve.listen_port = static_cast<unsigned short>(v.number);
       }},
      {.name = "db",
       .value = "URL",
       .default_note = "`sqlite:$XDG_DATA_HOME/kestrix/returns.db` (`~/.local/share/…` without `XDG_DATA_HOME`)",
       .place = Place::AlsoFile,
       .help = "sqlite:PATH (default sqlite:$XDG_DATA_HOME/kestrix/returns.db), or\n"
               "postgresql://USER@HOST[:PORT]/DATABASE (or libpq's keyword form,\n"
               "\"host=… dbname=…\") for several instances on one database (the\n"
               "password from --db-password-file, PGPASSFILE or ~/.pgpass,\n"
               "PGPASSWORD, or in the URL)",
       .details =
           "The database. `sqlite:PATH` creates the file (mode 0600, whatever the umask; its `-wal` and `-shm` files "
           "follow, and an existing file readable by others is closed to them at start) and its missing folders "
           "(mode 0700, whatever the umask). `postgresql://USER[:PASSWORD]@HOST[:PORT]/DB[?PARAMS]` (or "
           "`postgres://`), or libpq's keyword form (`host=… port=… dbname=… user=…`): a PostgreSQL database that "
           "several instances share (see \"Several desks\"), read by libpq's own parser (a URL it cannot read is "
           "refused at start without being repeated; so is a URL with an `@` or `/` in its user, password or "
           "database name that is not written `%40`, `%2F`, which libpq would read as part of the host and quote in "
           "its errors); these three are the only forms: anything else, a bare path included, stops the start (exit "
           "2) with one line naming them, without repeating the value; the password is best given through `--db-password-file`, "
           "`PGPASSFILE` or `~/.pgpass` rather than the URL, and is never printed. A `--config` file whose URL holds "
           "a password and that its group or others can read is warned about at start.",
       .set = [](C& c, const V& v) { c.serve.db = v.text; }},
      {.name = "db-password-file",
       .value = "FILE",
       .place = Place::AlsoFile,
       .help = "the PostgreSQL password: the file's first line (keep it chmod 600;\n"
               "systemd's LoadCredential= hands one over)",
       .details =
           "The PostgreSQL password: the first line of FILE (a trailing `\\r` is dropped), used when the URL holds "
           "none. Meant for systemd's `LoadCredential=` (`--db-password-file ${CREDENTIALS_DIRECTORY}/db-password`). "
           "A file its group or others can read is warned about at start; an empty or unreadable one stops the start "
           "(exit 2). Needs a `postgresql://` `--db`.",
       .set = [](C& c, const V& v) { c.serve.db_password_file = v.text; }},
      {.name = "import-from",
       .value = "sqlite:PATH",
       .kind = ValueKind::SqliteFile,
       .takes = "sqlite:PATH",
       .place = Place::AlsoFile,
       .help = "copy that SQLite database into the empty PostgreSQL --db, then exit",
       .details = "With a `postgresql://` `--db`: copy that SQLite database into the empty PostgreSQL database, "
                  "print one summary line, exit (see \"Several desks\").",
       .set = [](C& c, const V& v) { c.serve.import_from = v.text; }},
      {.name = "tls-cert",
       .value = "PEM",
       .place = Place::AlsoFile,
       .help = "certificate chain to present (with --tls-key)",
       .details = "Certificate chain for HTTPS. TLS 1.3, and TLS 1.2 with only the AEAD suites with forward secrecy "
                  "(ECDHE or DHE with AES-GCM or ChaCha20-Poly1305; no CBC suite); with `--client-ca`, TLS 1.3 "
                  "only. On TLS 1.2 the service's order of suites decides. A session resumes for at most 5 minutes "
                  "after its full handshake (resuming does not extend it) and never past the desk certificate's "
                  "notAfter; then the desk makes a full handshake, where its certificate is checked again. "
                  "Required unless `--plain-http`.",
       .set = [](C& c, const V& v) { c.serve.tls_cert = v.text; }},
      {.name = "tls-key",
       .value = "PEM",
       .place = Place::AlsoFile,
       .help = "private key of the certificate",
       .details = "The certificate's private key. Required unless `--plain-http`.",
       .set = [](C& c, const V& v) { c.serve.tls_key = v.text; }},
      {.name = "plain-http",
       .kind = ValueKind::Flag,
       .default_note = "off",
       .place = Place::AlsoFile,
       .help = "serve plain HTTP instead of HTTPS (loopback addresses only)",
       .details =
           "Plain HTTP, for tests and development. Refused on any address that is not loopback (`127.x.x.x`, `::1`). "
           "Like `--metrics-listen`, it answers only requests whose `Host` header names its address (the address "
           "itself, or `localhost` for a loopback address, with its port or none); any other name gets 421 "
           "`{\"error\":\"This address answers only requests for its own name (the Host header)\"}`, so a web page "
           "that rebinds its own name to 127.0.0.1 reads nothing. On every address a request with more than one "
           "`Host` header gets 400.",
       .set = [](C& c, const V&) { c.serve.plain_http = true; }},
      {.name = "client-ca",
       .value = "PEM",
       .place = Place::AlsoFile,
       .repeatable = true,
       .help = "demand a desk certificate issued by these CAs on every connection\n"
               "(repeatable; required on any address that is not loopback)",
       .details = "Demand a desk certificate on every connection, issued by a CA in this file (one or more "
                  "certificates; the option repeats). Required on any `--listen` address that is not loopback. See "
                  "\"A shared service with desk certificates\".",
       .set = [](C& c, const V& v) { c.serve.client_cas.push_back(v.text); }},
      {.name = "client-crl",
       .value = "PEM",
       .place = Place::AlsoFile,
       .help = "refuse desk certificates revoked in this list (with --client-ca)",
       .details = "Refuse desk certificates revoked in this list (one or more CRLs; needs `--client-ca`). With a "
                  "list, a desk whose CA has no list in the file is refused too, and so is every desk once the list "
                  "has expired. Every certificate of the chain is checked, so a revoked intermediate CA takes its "
                  "desks with it.",
       .set = [](C& c, const V& v) { c.serve.client_crl = v.text; }},
      {.name = "proxy-from",
       .value = "ADDRESS",
       .kind = ValueKind::IpAddress,
       .takes = "the balancer's IP address, for example 127.0.0.1",
       .place = Place::AlsoFile,
       .repeatable = true,
       .help = "a load balancer that sends the PROXY protocol (version 2): its\n"
               "connections must start with the header, which names the desk behind\n"
               "it (repeatable); from any other address such a header ends the\n"
               "connection",
       .details =
           "A load balancer's IP address (repeatable). Every connection from it must start with a PROXY protocol "
           "version 2 header (HAProxy's `send-proxy-v2`), which names the desk's own address for the log, refusals "
           "and the audit trail; a connection from it without a usable header ends. From any other address a PROXY "
           "header (version 1 or 2) ends the connection. A connection that came through a balancer is never treated "
           "as a local program's, even on a loopback address.",
       .set = [](C& c, const V& v) { c.serve.proxy_from.push_back(v.text); }},
      {.name = "allow-origin",
       .value = "ORIGIN",
       .place = Place::AlsoFile,
       .repeatable = true,
       .help = "another page origin allowed to call the service (repeatable;\n"
               "kestrix://localhost is always allowed)",
       .details = "Another page origin that may call the service from a browser (repeatable). `kestrix://localhost` "
                  "is always allowed.",
       .set = [](C& c, const V& v) { c.serve.allowed_origins.push_back(v.text); }},
      {.name = "return-address",
       .value = "LINE",
       .kind = ValueKind::AddressLines,
       .takes = "at most 6 lines of at most 60 characters, without control characters",
       .place = Place::AlsoFile,
       .repeatable = true,
       .given_whole = true,
       .help = "a line of the warehouse's address printed on RMA labels (repeat it for\n"
               "each line, at most 6 of 60 characters; a value may also hold\n"
               "several lines); without it labels leave the address out",
       .details = "A line of the warehouse's return address, printed on RMA labels (`GET /ravix/rmas/{key}/label`); "
                  "repeat it for each line (at most 6 lines of 60 characters; a value holding newlines gives several "
                  "lines). In a `--config` file, one `return-address = …` line per address line; any "
                  "`--return-address` on the command line replaces the file's whole address. Without it, labels "
                  "leave the address out.",
       .set =
           [](C& c, const V& v) {
             for (auto& line : address_lines(v.text).value_or(std::vector<std::string>{}))
               c.serve.return_address.push_back(std::move(line));
           }},
      {.name = "seed-demo",
       .value = "N",
       .kind = ValueKind::Number,
       .min = 0,
       .max = 100000,
       .takes = "a count",
       .default_value = "0",
       .place = Place::AlsoFile,
       .help = "fill an empty database with N demo returns",
       .details = "Fill an **empty** database with N demo returns (see below), made under `--rma-days` and "
                  "`--review-above`. A database that holds returns is left alone.",
       .set = [](C& c, const V& v) { c.serve.seed_demo = v.number; }},
      {.name = "rma-days",
       .value = "N",
       .kind = ValueKind::Number,
       .min = 1,
       .max = 365,
       .takes = "a number of days",
       .default_value = std::to_string(DEFAULT_RMA_DAYS),
       .place = Place::AlsoFile,
       .help = "days an RMA stays valid (default {default})",
       .details = "Days an RMA stays valid after it is issued.",
       .set = [](C& c, const V& v) { c.serve.rma_days = v.number; }},
      {.name = "review-above",
       .value = "AMOUNT",
       .kind = ValueKind::Amount,
       .takes = "an amount of dollars, for example 500 or 499.99",
       .place = Place::AlsoFile,
       .help = "returns priced above AMOUNT dollars wait for an RMA to be issued",
       .details = "Returns priced above AMOUNT dollars stay `REQUESTED` until a person issues their RMA "
                  "(`POST /rmas`).",
       .set = [](C& c, const V& v) { c.serve.review_above = v.cents; }},
      {.name = "sync",
       .value = "full|normal",
       .kind = ValueKind::Choice,
       .takes = "full or normal",
       .default_value = "full",
       .place = Place::AlsoFile,
       .help = "full (default): every committed action survives a power loss;\n"
               "normal: faster, may lose the last actions on a power loss",
       .details = "`full`: every committed action survives a crash **and a power loss**. `normal`: faster writes; a "
                  "power loss (not a crash of the service) may lose the last actions. SQLite only: on PostgreSQL the "
                  "server's own `synchronous_commit` decides.",
       .set = [](C& c, const V& v) { c.serve.sync = v.text == "normal" ? SyncMode::Normal : SyncMode::Full; }},
      {.name = "threads",
       .value = "N",
       .kind = ValueKind::Number,
       .min = 1,
       .max = 64,
       .takes = "a number",
       .default_note = "one per core, at least 4",
       .place = Place::AlsoFile,
       .help = "worker threads (default: one per core, at least 4)",
       .details = "Worker threads (writes wait for the disk while holding one).",
       .set = [](C& c, const V& v) { c.serve.threads = v.number; }},
      {.name = "max-connections",
       .value = "N",
       .kind = ValueKind::Number,
       .min = 1,
       .max = 1000000,
       .takes = "a number",
       .default_note = "from the descriptor limit",
       .place = Place::AlsoFile,
       .help = "connections served at once; past it the longest-waiting idle or\n"
               "half-sent connection is closed (default: from the descriptor limit)",
       .details = "Connections held at once (see Connections). The default leaves a quarter of the descriptors, at "
                  "most 256, free, and is at most 10,000.",
       .set = [](C& c, const V& v) { c.serve.max_connections = v.number; }},
      {.name = "db-connections",
       .value = "N",
       .kind = ValueKind::Number,
       .min = 1,
       .max = 1000,
       .takes = "a number",
       .default_value = std::to_string(DEFAULT_DB_CONNECTIONS),
       .place = Place::AlsoFile,
       .help = "connections to the PostgreSQL server this instance holds at most\n"
               "(default {default}); half of them at most read streamed lists",
       .details = "Connections to the PostgreSQL server this instance holds at most, whatever the load: the "
                  "server's `max_connections` is shared by every instance, so give each instance its share. Streamed "
                  "lists (`/rmas`, the two queues) are read by half of them at most (at least one), each only while the "
                  "list is read, not while its desk reads it (see `--stream-buffer-mib`), so other requests always "
                  "find one free. A request that waits 1 s for a connection is answered 503 (see \"Several desks\").",
       .set = [](C& c, const V& v) { c.serve.db_connections = v.number; }},
      {.name = "stream-buffer-mib",
       .value = "N",
       .kind = ValueKind::Number,
       .min = 1,
       .max = 65536,
       .takes = "a number of MiB",
       .default_value = std::to_string(http::DEFAULT_STREAM_BUFFER_MIB),
       .place = Place::AlsoFile,
       .help = "MiB of streamed lists (compressed) that may wait for slow clients,\n"
               "all together (default {default}); past it a new list is answered 503",
       .details = "MiB that the streamed lists (`/rmas`, the two queues, the refunds export) may hold together while "
                  "they wait for their desks. A list is read from the database at the database's pace into memory, "
                  "compressed (a tenth of its text), and its snapshot and connection are let go at once; it then goes "
                  "out at the desk's pace, so a slow or silent desk holds memory, never the database. While the lists "
                  "waiting fill this, a new one is answered 503 `{\"error\":\"The service is too busy to answer; try "
                  "again shortly\"}`, and a list being read that finds no room within 1 s is given up (503, or cut "
                  "short if it began).",
       .set = [](C& c, const V& v) { c.serve.stream_buffer_mib = v.number; }},
      {.name = "metrics-listen",
       .value = "HOST:PORT",
       .kind = ValueKind::Address,
       .takes = "HOST:PORT, for example 127.0.0.1:9464",
       .place = Place::AlsoFile,
       .help = "also serve /ravix/metrics (plain HTTP) on this loopback address; the\n"
               "main address serves it only to direct connections on a loopback\n"
               "address without --client-ca",
       .details = "Also serve `GET /ravix/metrics`, and nothing else, as plain HTTP on this address; loopback "
                  "addresses only. The only place the figures are served when the main address demands desk "
                  "certificates.",
       .set = [](C& c, const V& v) {
         c.serve.metrics_address = v.text;
         c.serve.metrics_port = static_cast<unsigned short>(v.number);
       }},
      {.name = "no-metrics",
       .kind = ValueKind::Flag,
       .default_note = "off",
       .place = Place::AlsoFile,
       .help = "record no figures and serve no /ravix/metrics",
       .details = "Record no figures; `/ravix/metrics` answers 404.",
       .set = [](C& c, const V&) { c.serve.metrics = false; }},
      // Read before the other options (parse_options), so that the command line wins over the file.
      {.name = "config",
       .value = "FILE",
       .help = "read settings from FILE, one \"name = value\" per line with the names\n"
               "above without dashes (plain-http = true); the command line wins",
       .details = "Read the settings from FILE: one `name = value` per line, the names being the long options above "
                  "without their dashes; options that take no value are written `plain-http = true`, and repeatable "
                  "options repeat. Blank lines and lines starting with `#` are ignored. Options on the command line "
                  "win over the file (see \"Configuration\" in the top `README.md`).",
       .set = [](C&, const V&) {}},
      {.name = "help",
       .kind = ValueKind::Flag,
       .help = "show this text",
       .details = "Print the options and exit 0.",
       .set = [](C& c, const V&) { c.serve.help = true; }},
      {.name = "version",
       .kind = ValueKind::Flag,
       .help = "show the version",
       .details = "Print the version and exit 0.",
       .set = [](C& c, const V&) { c.serve.version = true; }},
  };
}

std::vector<OptionRow> backup_rows() {
  return {
      {.command = Command::Backup,
       .name = "db",
       .value = "sqlite:PATH",
       .default_note = "`sqlite:$XDG_DATA_HOME/kestrix/returns.db`",
       .help = "the database to copy (default sqlite:$XDG_DATA_HOME/kestrix/returns.db)",
       .set = [](C& c, const V& v) { c.backup.db = v.text; }},
      {.command = Command::Backup,
       .name = "to",
       .value = "FILE",
       .needs = "a file name",
       .help = "where to write the copy; written as FILE.partial, renamed when complete",
       .set = [](C& c, const V& v) { c.backup.to = v.text; }},
      {.command = Command::Backup,
       .name = "force",
       .kind = ValueKind::Flag,
       .help = "replace FILE when it exists (refused otherwise)",
       .set = [](C& c, const V&) { c.backup.force = true; }},
      {.command = Command::Backup,
       .name = "help",
       .kind = ValueKind::Flag,
       .set = [](C& c, const V&) { c.backup.help = true; }},
  };
}

std::vector<OptionRow> export_rows() {
  return {
      {.command = Command::Export,
       .name = "db",
       .value = "URL",
       .default_note = "`sqlite:$XDG_DATA_HOME/kestrix/returns.db`",
       .help = "sqlite:PATH or postgresql://... (default sqlite:$XDG_DATA_HOME/kestrix/returns.db)",
       .set = [](C& c, const V& v) { c.exports.db = v.text; }},
      {.command = Command::Export,
       .name = "from",
       .value = "DAY",
       .needs = "a date (YYYY-MM-DD)",
       .help = "the first day",
       .set = [](C& c, const V& v) { c.exports.from = v.text; }},
      {.command = Command::Export,
       .name = "to",
       .value = "DAY",
       .needs = "a date (YYYY-MM-DD)",
       .help = "the last day",
       .set = [](C& c, const V& v) { c.exports.to = v.text; }},
      {.command = Command::Export,
       .name = "to-file",
       .value = "FILE",
       .needs = "a file name",
       .help = "write to FILE (through FILE.partial, renamed when complete) instead of\n"
               "standard output; an existing FILE is kept (refused) unless --force",
       .set = [](C& c, const V& v) { c.exports.to_file = v.text; }},
      {.command = Command::Export,
       .name = "force",
       .kind = ValueKind::Flag,
       .help = "replace FILE when it exists",
       .set = [](C& c, const V&) { c.exports.force = true; }},
      {.command = Command::Export,
       .name = "help",
       .kind = ValueKind::Flag,
       .set = [](C& c, const V&) { c.exports.help = true; }},
  };
}

}  // namespace

const std::vector<OptionRow>& option_table() {
  static const std::vector<OptionRow> table = [] {
    std::vector<OptionRow> rows = serve_rows();
    for (auto more : {backup_rows(), export_rows()}) rows.insert(rows.end(), more.begin(), more.end());
    return rows;
  }();
  return table;
}

const std::vector<CommandInfo>& commands() {
  static const std::vector<CommandInfo> all = {
      {Command::Serve, "", "kestrix-service [options]", "The Kestrix returns service: HTTPS and JSON under /ravix.",
       ""},
      {Command::Backup, "backup", "kestrix-service backup [--db sqlite:PATH] --to FILE [--force]",
       "Copies the SQLite database to FILE while the service runs and writes go on. The copy holds\n"
       "every action committed before the backup began. To restore: stop the service, put FILE in\n"
       "place of the database file, start the service.",
       "A PostgreSQL database is copied with the server's own tools, pg_dump --format=custom and\n"
       "pg_restore: see the README, \"Backup and restore\"."},
      {Command::Export, "export",
       "kestrix-service export refunds [--db URL] --from YYYY-MM-DD --to YYYY-MM-DD [--to-file FILE [--force]]",
       "Writes the refunds processed from the first to the last day (both included, UTC days) as CSV\n"
       "for accounting, in processing order: the same text as GET /ravix/refunds/export.",
       "Exit status: 0 written, 1 the database or the file failed, 2 a command line it cannot use."},
  };
  return all;
}

const CommandInfo& command_info(Command command) {
  for (const auto& c : commands())
    if (c.command == command) return c;
  return commands().front();
}

}  // namespace kestrix
