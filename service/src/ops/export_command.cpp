#include "ops/export_command.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "api/refunds_csv.hpp"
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

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Writes the export into `out`; false with `error` set when a write failed.
bool export_into(Store& store, api::DayRange range, std::FILE* out, std::string& error) {
  bool written = true;
  store.read([&](StoreSession& s) {
    api::write_refunds_csv(s, range, [&](std::string_view block) {
      written = std::fwrite(block.data(), 1, block.size(), out) == block.size();
      return written;
    });
  });
  if (written && std::fflush(out) != 0) written = false;
  if (!written) error = std::strerror(errno);
  return written;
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
  std::string db = o.db.empty() ? "sqlite:" + default_database_path() : o.db;
  if (!is_postgres_url(db)) {
    const std::string path = db.rfind("sqlite:", 0) == 0 ? db.substr(7) : db;
    std::error_code ec;
    if (path.find("://") == std::string::npos && !std::filesystem::is_regular_file(path, ec))
      return fail("no database file at " + path, 1);
  }
  try {
    auto store = open_store(db, SyncMode::Full, 1);
    std::string error;
    if (o.to_file.empty()) {
      if (!export_into(*store, range.value(), stdout, error)) return fail("cannot write the export: " + error, 1);
      return 0;
    }
    const std::string partial = o.to_file + ".partial";
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(partial.c_str(), "wb"));
    if (!file) return fail("cannot write " + partial + ": " + std::strerror(errno), 1);
    const bool written = export_into(*store, range.value(), file.get(), error);
    if (std::fclose(file.release()) != 0 && written) error = std::strerror(errno);
    if (!written || !error.empty()) {
      std::remove(partial.c_str());
      return fail("cannot write " + partial + ": " + error, 1);
    }
    std::error_code ec;
    std::filesystem::rename(partial, o.to_file, ec);
    if (ec) {
      std::remove(partial.c_str());
      return fail("cannot rename " + partial + " to " + o.to_file + ": " + ec.message(), 1);
    }
    return 0;
  } catch (const StoreError& e) {
    return fail(e.what(), 1);
  }
}

}  // namespace kestrix::ops
