/*
 * Runs the backup subcommand. It reads the arguments through the shared option table and refuses
 * PostgreSQL URLs and any other non-SQLite form. It then copies the SQLite file online with
 * sqlite::backup_database, reporting page progress on standard error and one summary line on
 * standard output. The exit status is 2 for a command line or database form it cannot use, 1 for a
 * failed copy, and 0 when done.
 */
#include "ops/backup_command.hpp"

#include <cstdio>

#include "option_table.hpp"
#include "store/sqlite/sqlite_backup.hpp"
#include "store/store.hpp"

namespace kestrix::ops {

namespace {

std::string parse(const std::vector<std::string>& args, BackupOptions& o) {
  CommandLine read;
  std::size_t at = 0;
  if (auto error = read_arguments(Command::Backup, args, read, at); !error.empty()) return error;
  o = std::move(read.backup);
  // --help needs no destination; every other run without --to is refused before any database is
  // opened.
  if (!o.help && o.to.empty()) return "backup needs --to FILE";
  return {};
}

}  // namespace

std::string backup_usage_text() { return usage_text(Command::Backup); }

int run_backup_command(const std::vector<std::string>& args) {
  BackupOptions o;
  if (const auto error = parse(args, o); !error.empty()) {
    std::fprintf(stderr, "kestrix-service backup: %s\n", error.c_str());
    return 2;
  }
  if (o.help) {
    std::fputs(backup_usage_text().c_str(), stdout);
    return 0;
  }
  if (is_postgres_url(o.db)) {
    // Never echo the URL: it may carry the password.
    std::fputs(
        "kestrix-service backup: a PostgreSQL database is backed up with PostgreSQL's own tools, which copy it "
        "consistently while the service runs:\n"
        "  pg_dump --format=custom --file=FILE DATABASE-URL\n"
        "and restored into a new, empty database with:\n"
        "  pg_restore --no-owner --dbname=NEW-DATABASE-URL FILE\n"
        "(the README's \"Backup and restore\" gives every step)\n",
        stderr);
    return 2;
  }
  const auto path = sqlite_path_of(o.db);
  // An empty --db is not refused: it falls through to the default database path below. Only a
  // non-empty value with no SQLite path is answered with the accepted forms.
  if (!o.db.empty() && !path) {
    std::fprintf(stderr, "kestrix-service backup: %s\n", std::string(database_forms()).c_str());
    return 2;
  }
  const std::string source = path ? *path : default_database_path();
  try {
    int last_shown = -1;
    const auto summary = sqlite::backup_database(source, o.to, o.force, [&](int done, int total) {
      // Only copies of several steps report as they go: on a small file it would be noise.
      if (total <= sqlite::BACKUP_STEP_PAGES || done == last_shown) return;
      last_shown = done;
      std::fprintf(stderr, "kestrix-service backup: %d of %d pages copied\n", done, total);
    });
    std::printf("kestrix-service backup: copied %s to %s (%d pages, %lld bytes)\n", source.c_str(), o.to.c_str(),
                summary.pages, static_cast<long long>(summary.bytes));
    return 0;
  } catch (const StoreError& e) {
    std::fprintf(stderr, "kestrix-service backup: %s\n", e.what());
    return 1;
  }
}

}  // namespace kestrix::ops
