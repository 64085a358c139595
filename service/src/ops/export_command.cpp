#include "ops/export_command.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "api/refunds_csv.hpp"
#include "files/new_file.hpp"
#include "options.hpp"

namespace kestrix::ops {

namespace {

struct ExportOptions {
  std::string what;
  std::string db;
  std::optional<std::string> from, to;
  std::string to_file;
  bool force = false;
  bool help = false;
};

std::string parse(const std::vector<std::string>& args, ExportOptions& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](auto& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) return false;
      out = args[++i];
      return true;
    };
    if (a == "--db") {
      if (!value(o.db)) return "--db needs a value";
    } else if (a == "--from") {
      if (!value(o.from)) return "--from needs a date (YYYY-MM-DD)";
    } else if (a == "--to") {
      if (!value(o.to)) return "--to needs a date (YYYY-MM-DD)";
    } else if (a == "--to-file") {
      if (!value(o.to_file)) return "--to-file needs a file name";
    } else if (a == "--force") {
      o.force = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (i == 0 && a.rfind("-", 0) != 0) {
      o.what = a;
    } else {
      return "unknown export option " + option_name_only(a) + " (see kestrix-service export --help)";
    }
  }
  if (o.help) return {};
  if (o.what.empty()) return "export needs what to export: refunds";
  if (o.what != "refunds") return "cannot export " + option_name_only(o.what) + "; only refunds";
  if (!o.from) return "export refunds needs --from YYYY-MM-DD";
  if (!o.to) return "export refunds needs --to YYYY-MM-DD";
  return {};
}

// Writes the export through `write`; empty when written, otherwise why not.
std::string export_into(Store& store, api::DayRange range, const std::function<std::string(std::string_view)>& write) {
  std::string error;
  store.read([&](StoreSession& s) {
    api::write_refunds_csv(s, range, [&](std::string_view block) {
      error = write(block);
      return error.empty();
    });
  });
  return error;
}

std::string write_to_stdout(std::string_view block) {
  if (std::fwrite(block.data(), 1, block.size(), stdout) == block.size()) return {};
  return std::string("cannot write the export: ") + std::strerror(errno);
}

int fail(const std::string& message, int status) {
  std::fprintf(stderr, "kestrix-service export: %s\n", message.c_str());
  return status;
}

}  // namespace

std::string export_usage_text() {
  return R"(Usage: kestrix-service export refunds [--db URL] --from YYYY-MM-DD --to YYYY-MM-DD [--to-file FILE [--force]]

Writes the refunds processed from the first to the last day (both included, UTC days) as CSV
for accounting, in processing order: the same text as GET /ravix/refunds/export.

  --db URL        sqlite:PATH or postgresql://... (default sqlite:$XDG_DATA_HOME/kestrix/returns.db)
  --from DAY      the first day
  --to DAY        the last day
  --to-file FILE  write to FILE (through FILE.partial, renamed when complete) instead of
                  standard output; an existing FILE is kept (refused) unless --force
  --force         replace FILE when it exists

Exit status: 0 written, 1 the database or the file failed, 2 a command line it cannot use.
)";
}

int run_export_command(const std::vector<std::string>& args) {
  ExportOptions o;
  if (const auto error = parse(args, o); !error.empty()) return fail(error, 2);
  if (o.help) {
    std::fputs(export_usage_text().c_str(), stdout);
    return 0;
  }
  const auto range = api::read_day_range(o.from, o.to);
  if (!range) return fail(range.error().message, 2);

  // An export reads; it must never leave a new, empty database where a path was mistyped.
  const std::string db = o.db.empty() ? "sqlite:" + default_database_path() : o.db;
  if (auto error = check_database_url(db); !error.empty()) return fail(error, 2);
  const auto path = sqlite_path_of(db);
  std::error_code ec;
  if (path && !std::filesystem::is_regular_file(*path, ec)) return fail("no database file at " + *path, 1);
  try {
    auto store = open_store(db, SyncMode::Full, 1);
    if (o.to_file.empty()) {
      auto error = export_into(*store, range.value(), write_to_stdout);
      if (error.empty() && std::fflush(stdout) != 0) error = std::string("cannot write the export: ") + std::strerror(errno);
      return error.empty() ? 0 : fail(error, 1);
    }
    files::NewFile file(o.to_file, o.force, path ? files::database_files(*path) : std::vector<std::string>{});
    auto error = file.create();
    if (error.empty()) error = export_into(*store, range.value(), [&](std::string_view block) { return file.write(block); });
    if (error.empty()) error = file.commit();
    return error.empty() ? 0 : fail(error, 1);
  } catch (const StoreError& e) {
    return fail(e.what(), 1);
  }
}

}  // namespace kestrix::ops
