// kestrix-service: the returns service of Kestrix.
#include <cstdio>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "api/common.hpp"
#include "http/server.hpp"
#include "options.hpp"
#include "seed/demo_seed.hpp"

namespace {

// One version for the program and its packages: the project VERSION of CMakeLists.txt.
constexpr const char* VERSION = KESTRIX_VERSION;
constexpr const char* PAGE_ORIGIN = "kestrix://localhost";

int serve(const kestrix::Options& o) {
  using namespace kestrix;
  const std::string db = o.db.empty() ? "sqlite:" + default_database_path() : o.db;
  auto store = open_store(db, o.sync);
  Workflow workflow(*store, Policy{o.rma_days, o.review_above});

  if (o.seed_demo > 0) {
    const int made = seed_demo(*store, o.seed_demo, now_millis());
    if (made > 0)
      std::fprintf(stderr, "kestrix-service: seeded %d demo returns\n", made);
    else
      std::fprintf(stderr, "kestrix-service: the database already holds returns; no demo data added\n");
  }

  http::Router router;
  api::add_all_routes(router, workflow, api::ServiceInfo{VERSION, std::string(store->kind())});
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
  // Writes wait on the disk (fsync) while holding their thread: a few more threads than cores
  // keep reads flowing meanwhile.
  server.threads = o.threads > 0 ? o.threads : std::max(4, static_cast<int>(std::thread::hardware_concurrency()));
  server.max_connections = o.max_connections;
  const char* scheme = server.tls ? "https" : "http";
  return http::run_server(server, router, cors, [&](unsigned short port) {
    const bool v6 = server.address.find(':') != std::string::npos;
    std::printf("kestrix-service listening on %s://%s%s%s:%u\n", scheme, v6 ? "[" : "", server.address.c_str(),
                v6 ? "]" : "", port);
    std::fflush(stdout);
  });
}

}  // namespace

int main(int argc, char** argv) {
  kestrix::http::catch_early_stop_signals();
  const auto parsed = kestrix::parse_options(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "kestrix-service: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(kestrix::usage_text().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::printf("kestrix-service %s\n", VERSION);
    return 0;
  }
  try {
    if (!parsed.options.import_from.empty()) {
      std::printf("kestrix-service: %s\n",
                  kestrix::import_sqlite(parsed.options.db, parsed.options.import_from).c_str());
      return 0;
    }
    return serve(parsed.options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrix-service: %s\n", e.what());
    return 1;
  }
}
