// kestrix-service: the returns service of Kestrix.
#include <malloc.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/common.hpp"
#include "http/server.hpp"
#include "ops/backup_command.hpp"
#include "ops/credential_expiry.hpp"
#include "ops/export_command.hpp"
#include "ops/json_log.hpp"
#include "ops/metered_store.hpp"
#include "ops/metrics.hpp"
#include "option_table.hpp"
#include "options.hpp"
#include "seed/demo_seed.hpp"

namespace {

// One version for the program and its packages: the project VERSION of CMakeLists.txt.
constexpr const char* VERSION = KESTRIX_VERSION;
constexpr const char* PAGE_ORIGIN = "kestrix://localhost";

int serve(const kestrix::Options& o) {
  using namespace kestrix;
  const std::string db = o.db.empty() ? "sqlite:" + default_database_path() : o.db;
  std::unique_ptr<Store> store = open_store(db, o.sync, o.db_connections);
  ops::metrics().set_enabled(o.metrics);
  if (o.metrics) store = std::make_unique<ops::MeteredStore>(std::move(store));
  ops::log_info("database open", {{"store", store->kind()}});
  const Policy policy{o.rma_days, o.review_above};
  Workflow workflow(*store, policy);

  if (o.seed_demo > 0) {
    const int made = seed_demo(*store, o.seed_demo, now_millis(), policy);
    if (made > 0)
      ops::log_info("seeded demo returns", {{"returns", std::int64_t{made}}});
    else
      ops::log_info("the database already holds returns; no demo data added");
  }

  http::Router router;
  api::add_all_routes(router, workflow, api::ServiceInfo{VERSION, std::string(store->kind()), o.return_address});
  http::Router metrics_router;
  if (o.metrics) {
    api::add_metrics_routes(router);
    api::add_metrics_routes(metrics_router);
  }
  std::vector<std::string> origins{PAGE_ORIGIN};
  origins.insert(origins.end(), o.allowed_origins.begin(), o.allowed_origins.end());
  http::CorsPolicy cors(origins);

  http::ServerOptions server;
  server.address = o.listen_address;
  server.port = o.listen_port;
  server.tls = !o.plain_http;
  server.cert_file = o.tls_cert;
  server.key_file = o.tls_key;
  server.client_ca_files = o.client_cas;
  server.client_crl_file = o.client_crl;
  server.proxy_from = o.proxy_from;
  // Writes wait on the disk (fsync) while holding their thread: a few more threads than cores
  // keep reads flowing meanwhile.
  server.threads = o.threads > 0 ? o.threads : std::max(4, static_cast<int>(std::thread::hardware_concurrency()));
  server.max_connections = o.max_connections;
  // Streamed lists hold a database reader while they are read (not while their desk reads them):
  // they get half the connections at most, so the other requests always find some free.
  server.stream_writers = std::max(1, o.db_connections / 2);
  server.stream_buffer_bytes = static_cast<std::size_t>(o.stream_buffer_mib) << 20;
  if (!o.metrics_address.empty()) {
    server.metrics_router = &metrics_router;
    server.metrics_address = o.metrics_address;
    server.metrics_port = o.metrics_port;
  }
  // The files as read at start: the service serves those until it restarts.
  ops::CredentialExpiryWatch expiry(server.tls ? o.tls_cert : std::string(), o.client_crl);
  const char* scheme = server.tls ? "https" : "http";
  const int status = http::run_server(server, router, cors, [&](unsigned short port) {
    const bool v6 = server.address.find(':') != std::string::npos;
    const std::string url = std::string(scheme) + "://" + (v6 ? "[" : "") + server.address + (v6 ? "]" : "") + ":" +
                            std::to_string(port);
    // Scripts and tests read this line on standard output; the log has it in its own format.
    std::printf("kestrix-service listening on %s\n", url.c_str());
    std::fflush(stdout);
    ops::log_info("listening", {{"url", url}, {"version", VERSION}});
  });
  if (status == 0) ops::log_info("stopped");
  return status;
}

}  // namespace

namespace {

// Every answer allocates and frees buffers of tens of kilobytes on the server's threads. With
// glibc's defaults each free at the top of a thread's heap hands the pages back (madvise), and
// the next answer faults them in again: a TLB flush on every core, per request. Keeping a few megabytes of free heap per arena, and serving buffers
// up to a large answer's size from the heap rather than fresh mappings, ends that churn.
void keep_answer_buffers_warm() {
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 16 << 20);
}

}  // namespace

int main(int argc, char** argv) {
  keep_answer_buffers_warm();
  if (argc > 1 && std::string_view(argv[1]) == "backup")
    return kestrix::ops::run_backup_command(std::vector<std::string>(argv + 2, argv + argc));
  if (argc > 1 && std::string_view(argv[1]) == "export")
    return kestrix::ops::run_export_command(std::vector<std::string>(argv + 2, argv + argc));
  kestrix::http::catch_early_stop_signals();
  const auto parsed = kestrix::parse_options(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    // A command line it cannot use is answered in plain words to whoever typed it: the service
    // never started, so there is no log yet.
    std::fprintf(stderr, "kestrix-service: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(kestrix::usage_text(kestrix::Command::Serve).c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::printf("kestrix-service %s\n", VERSION);
    return 0;
  }
  for (const auto& warning : parsed.warnings) kestrix::ops::log_warning(warning);
  if (!parsed.options.db_password_file.empty()) {
    auto file = kestrix::read_password_file(parsed.options.db_password_file);
    if (!file.error.empty()) {
      std::fprintf(stderr, "kestrix-service: %s\n", file.error.c_str());
      return 2;
    }
    if (!file.warning.empty()) kestrix::ops::log_warning(file.warning);
    kestrix::use_database_password(std::move(file.password));
  }
  try {
    if (!parsed.options.import_from.empty()) {
      std::printf("kestrix-service: %s\n",
                  kestrix::import_sqlite(parsed.options.db, parsed.options.import_from).c_str());
      return 0;
    }
    return serve(parsed.options);
  } catch (const std::exception& e) {
    kestrix::ops::log_error(e.what());
    return 1;
  }
}
