#include "ops/backup_command.hpp"

#include <cstdio>

#include "options.hpp"
#include "store/sqlite/sqlite_backup.hpp"
#include "store/store.hpp"

namespace kestrix::ops {

namespace {

struct BackupOptions {
  std::string db;
  std::string to;
  bool force = false;
  bool help = false;
};

std::string parse(const std::vector<std::string>& args, BackupOptions& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) return false;
      out = args[++i];
      return true;
    };
    if (a == "--db") {
      if (!value(o.db)) return "--db needs a value";
    } else if (a == "--to") {
      if (!value(o.to)) return "--to needs a file name";
    } else if (a == "--force") {
      o.force = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else {
      return "unknown backup option " + option_name_only(a) + " (see kestrix-service backup --help)";
    }
  }
  if (!o.help && o.to.empty()) return "backup needs --to FILE";
  return {};
}

}  // namespace

std::string backup_usage_text() {
  return R"(Usage: kestrix-service backup [--db sqlite:PATH] --to FILE [--force]

Copies the SQLite database to FILE while the service runs and writes go on. The copy holds
every action committed before the backup began. To restore: stop the service, put FILE in
place of the database file, start the service.

  --db sqlite:PATH  the database to copy (default sqlite:$XDG_DATA_HOME/kestrix/returns.db)
  --to FILE         where to write the copy; written as FILE.partial, renamed when complete
  --force           replace FILE when it exists (refused otherwise)

A PostgreSQL database is copied with the server's own tools, pg_dump --format=custom and
pg_restore: see the README, "Backup and restore".
)";
}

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
