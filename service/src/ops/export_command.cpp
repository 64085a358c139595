/*
 * Runs the export subcommand. It reads "refunds" and its day range, checks the database URL and,
 * for SQLite, that the file already exists, then streams the refunds CSV from one read session of
 * the store. Blocks go either to standard output or into a files::NewFile, which is created first,
 * written block by block and committed only after every block was written.
 */
#include "ops/export_command.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "api/refunds_csv.hpp"
#include "files/new_file.hpp"
#include "option_table.hpp"

namespace kestrix::ops {

namespace {

std::string parse(const std::vector<std::string>& args, ExportOptions& o) {
  // What to export comes first, as a word of its own.
  const bool named = !args.empty() && args.front().rfind("-", 0) != 0;
  CommandLine read;
  std::size_t at = 0;
  if (auto error = read_arguments(Command::Export, {args.begin() + (named ? 1 : 0), args.end()}, read, at);
      !error.empty())
    return error;
  o = std::move(read.exports);
  if (named) o.what = args.front();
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
      // Returning false stops write_refunds_csv at the first failed write, and error keeps that
      // write's message.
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

std::string export_usage_text() { return usage_text(Command::Export); }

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
  // This check runs before open_store, so a mistyped path fails here and is never opened.
  if (path && !std::filesystem::is_regular_file(*path, ec)) return fail("no database file at " + *path, 1);
  try {
    auto store = open_store(db, SyncMode::Full, 1);
    if (o.to_file.empty()) {
      auto error = export_into(*store, range.value(), write_to_stdout);
      // fwrite can leave data in stdout's buffer, so a full disk or a closed pipe may only show at
      // the flush; that failure is reported as well.
      if (error.empty() && std::fflush(stdout) != 0) error = std::string("cannot write the export: ") + std::strerror(errno);
      return error.empty() ? 0 : fail(error, 1);
    }
    files::NewFile file(o.to_file, o.force, path ? files::database_files(*path) : std::vector<std::string>{});
    // Each step runs only when the one before succeeded, and commit comes last, after the whole
    // export is in the file.
    auto error = file.create();
    if (error.empty()) error = export_into(*store, range.value(), [&](std::string_view block) { return file.write(block); });
    if (error.empty()) error = file.commit();
    return error.empty() ? 0 : fail(error, 1);
  } catch (const StoreError& e) {
    return fail(e.what(), 1);
  }
}

}  // namespace kestrix::ops
