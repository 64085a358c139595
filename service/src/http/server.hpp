#pragma once
// The HTTP(S) server. Only listener.cpp and session.cpp see the networking library; everything
// else meets the server through this header.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "http/connection_table.hpp"
#include "http/cors.hpp"
#include "http/router.hpp"
#include "http/stream_writers.hpp"

namespace kestrix::http {

struct ServerOptions {
  std::string address = "127.0.0.1";
  unsigned short port = 8443;
  bool tls = true;
  std::string cert_file, key_file;
  std::vector<std::string> client_ca_files;  // desk CAs: every connection must show a desk certificate
  std::string client_crl_file;
  // Balancers' addresses: a connection from one of them starts with a PROXY protocol version 2
  // header naming the desk behind it; from anywhere else such a header ends the connection.
  std::vector<std::string> proxy_from;
  int threads = 2;
  int max_connections = 0;  // 0: derived from the descriptor limit
  int stream_writers = 4;   // streamed answers written at once (each holds a database reader)
  std::size_t stream_buffer_bytes = DEFAULT_STREAM_BUFFER_MIB << 20;  // streamed bodies waiting for their clients
  // A second, plain-HTTP address serving only `metrics_router`'s routes (loopback addresses only).
  const Router* metrics_router = nullptr;
  std::string metrics_address;
  unsigned short metrics_port = 0;
};

// What every connection shares.
struct ServerShared {
  const Router& router;
  const CorsPolicy& cors;
  ConnectionTable& connections;
  std::atomic<int> in_flight{0};
  std::atomic<bool> stopping{false};
  // The threads writing streamed answers (none on the metrics address), and the signal for
  // them to give up (the server is down).
  StreamWriters* writers = nullptr;
  std::atomic<bool> abandon{false};
  // Set before the first connection is accepted.
  std::vector<std::string> proxy_from{};
  bool desk_certificates = false;  // every connection here must show a desk certificate
  // Plain HTTP: the Host header must name this address and port (DNS rebinding).
  bool check_host = false;
  std::string host_address{};
  unsigned short host_port = 0;
};

inline constexpr std::size_t BODY_LIMIT = 64 * 1024;

// Called first thing in main: SIGTERM or SIGINT during start-up then ends the service with
// status 0 once it is up, instead of killing it half-way.
void catch_early_stop_signals();

// Serves until SIGTERM or SIGINT, then lets requests in flight finish (at most 5 s). Calls
// `on_listening` with the bound port once it accepts. Returns the process exit status;
// start-up failures are reported on standard error.
int run_server(const ServerOptions& options, const Router& router, const CorsPolicy& cors,
               const std::function<void(unsigned short)>& on_listening);

}  // namespace kestrix::http
