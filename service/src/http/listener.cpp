#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "http/server.hpp"
#include "http/session.hpp"
#include "http/tls_context.hpp"
#include "ops/json_log.hpp"
#include "ops/metrics.hpp"
#include "ops/refusal_log.hpp"

namespace kestrix::http {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr auto DRAIN_LIMIT = std::chrono::seconds(5);

volatile std::sig_atomic_t early_stop = 0;
extern "C" void note_early_stop(int) { early_stop = 1; }

class Listener : public std::enable_shared_from_this<Listener> {
 public:
  Listener(net::io_context& ioc, tcp::acceptor& acceptor, net::ssl::context* tls, ServerShared& shared)
      : ioc_(ioc), acceptor_(acceptor), tls_(tls), shared_(shared), pause_(ioc) {}

  void do_accept() {
    acceptor_.async_accept(net::make_strand(ioc_), [self = shared_from_this()](boost::system::error_code ec,
                                                                                tcp::socket socket) {
      self->on_accept(ec, std::move(socket));
    });
  }

 private:
  void on_accept(boost::system::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted || !acceptor_.is_open()) return;  // shutting down
    if (ec == net::error::no_descriptors || ec == boost::system::errc::too_many_files_open_in_system) {
      // Out of descriptors the pending connection stays queued and accept fails at once again:
      // retrying straight away would spin a whole core. Wait for connections to close instead.
      pause_.expires_after(std::chrono::milliseconds(100));
      pause_.async_wait([self = shared_from_this()](boost::system::error_code wait_ec) {
        if (!wait_ec) self->do_accept();
      });
      return;
    }
    if (!ec) {
      // An answer's last segment must not wait for the client's delayed acknowledgement of the
      // one before (Nagle): over TLS that held every list answer back by about 40 ms.
      boost::system::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      if (tls_)
        start_tls_session(std::move(socket), *tls_, shared_);
      else
        start_plain_session(std::move(socket), shared_);
    }
    do_accept();
  }

  net::io_context& ioc_;
  tcp::acceptor& acceptor_;
  net::ssl::context* tls_;
  ServerShared& shared_;
  net::steady_timer pause_;
};

// Waits until no request is in flight, or the drain limit passes, then stops the loop.
void stop_when_drained(net::steady_timer& timer, net::io_context& ioc, ServerShared& shared,
                       std::chrono::steady_clock::time_point deadline) {
  if (shared.in_flight.load() == 0 || std::chrono::steady_clock::now() >= deadline) {
    ioc.stop();
    return;
  }
  timer.expires_after(std::chrono::milliseconds(20));
  timer.async_wait([&timer, &ioc, &shared, deadline](boost::system::error_code) {
    stop_when_drained(timer, ioc, shared, deadline);
  });
}

// Binds and listens; answers an empty text, or why not.
std::string open_acceptor(tcp::acceptor& acceptor, const std::string& host, unsigned short port) {
  boost::system::error_code ec;
  const auto address = net::ip::make_address(host, ec);
  if (ec) return host + " is not an IP address";
  const tcp::endpoint endpoint(address, port);
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) return "cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message();
  return {};
}

// Connections on the separate metrics address: a few scrapers at most.
constexpr std::size_t METRICS_CONNECTIONS = 16;

// Logs the counts of refused handshakes whose interval has ended, also when no new refusal
// comes to do it.
void flush_refusals_now_and_then(net::steady_timer& timer) {
  timer.expires_after(std::chrono::seconds(5));
  timer.async_wait([&timer](boost::system::error_code ec) {
    if (ec) return;
    ops::refusal_log().flush();
    flush_refusals_now_and_then(timer);
  });
}

// What a plain-HTTP address checks the Host header against.
void check_host_of(ServerShared& shared, const tcp::acceptor& acceptor) {
  const auto bound = acceptor.local_endpoint();
  shared.check_host = true;
  shared.host_address = bound.address().to_string();
  shared.host_port = bound.port();
}

}  // namespace

void catch_early_stop_signals() {
  std::signal(SIGINT, note_early_stop);
  std::signal(SIGTERM, note_early_stop);
}

int run_server(const ServerOptions& options, const Router& router, const CorsPolicy& cors,
               const std::function<void(unsigned short)>& on_listening) {
  const std::size_t descriptors = raise_descriptor_limit();
  ConnectionTable connections(options.max_connections > 0 ? static_cast<std::size_t>(options.max_connections)
                                                          : default_max_connections(descriptors));
  ops::log_info("connection limit", {{"maxConnections", static_cast<std::int64_t>(connections.max())},
                                     {"descriptorLimit", static_cast<std::int64_t>(descriptors)}});
  ServerShared shared{router, cors, connections};
  // A queued streamed answer waits no longer than a request waits for a database connection.
  StreamWriters writers(std::max(1, options.stream_writers), std::chrono::milliseconds(1000),
                        options.stream_buffer_bytes);
  shared.writers = &writers;
  ops::metrics().watch_connections([&connections] {
    return ops::ConnectionCounts{connections.open(), connections.shed_count(), connections.refused_count()};
  });
  struct StopWatching {
    ~StopWatching() { ops::metrics().watch_connections({}); }
  } stop_watching;
  // The metrics address's own places, declared here for the same reason as below.
  ConnectionTable metrics_connections(METRICS_CONNECTIONS);
  std::optional<ServerShared> metrics_shared;
  // After what every connection uses: a session still queued when the loop ends is destroyed
  // with the context, and gives its place back to the table and its count to `shared` then.
  net::io_context ioc(options.threads);

  std::unique_ptr<net::ssl::context> tls;
  if (options.tls) {
    auto made =
        make_tls_context({options.cert_file, options.key_file, options.client_ca_files, options.client_crl_file});
    if (!made.context) {
      ops::log_error(made.error);
      return 1;
    }
    tls = std::make_unique<net::ssl::context>(made.context);  // takes ownership
  }

  tcp::acceptor acceptor(ioc);
  if (auto error = open_acceptor(acceptor, options.address, options.port); !error.empty()) {
    ops::log_error(error);
    return 1;
  }
  shared.proxy_from = options.proxy_from;
  shared.desk_certificates = options.tls && !options.client_ca_files.empty();
  if (!options.tls) check_host_of(shared, acceptor);
  std::make_shared<Listener>(ioc, acceptor, tls.get(), shared)->do_accept();

  // The separate metrics address: plain HTTP (it is loopback only), its own router and places.
  tcp::acceptor metrics_acceptor(ioc);
  if (options.metrics_router) {
    if (auto error = open_acceptor(metrics_acceptor, options.metrics_address, options.metrics_port); !error.empty()) {
      ops::log_error(error);
      return 1;
    }
    metrics_shared.emplace(*options.metrics_router, cors, metrics_connections);
    check_host_of(*metrics_shared, metrics_acceptor);
    std::make_shared<Listener>(ioc, metrics_acceptor, nullptr, *metrics_shared)->do_accept();
    const auto bound = metrics_acceptor.local_endpoint();
    const auto host = bound.address().is_v6() ? "[" + bound.address().to_string() + "]" : bound.address().to_string();
    ops::log_info("metrics listening", {{"url", "http://" + host + ":" + std::to_string(bound.port()) + "/ravix/metrics"}});
  }

  net::steady_timer refusal_timer(ioc);
  flush_refusals_now_and_then(refusal_timer);
  net::steady_timer drain_timer(ioc);
  net::signal_set signals(ioc, SIGINT, SIGTERM);
  auto stop = [&] {
    if (shared.stopping.exchange(true)) return;
    // A second signal while the loop winds down must not kill the process mid-way.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    ops::log_info("stopping", {{"inFlight", std::int64_t{shared.in_flight.load()}}});
    boost::system::error_code ignored;
    acceptor.close(ignored);
    refusal_timer.cancel();
    if (metrics_shared) {
      metrics_shared->stopping = true;
      metrics_acceptor.close(ignored);
    }
    stop_when_drained(drain_timer, ioc, shared, std::chrono::steady_clock::now() + DRAIN_LIMIT);
  };
  signals.async_wait([&](boost::system::error_code error, int) {
    if (!error) stop();
  });
  // A signal that came while the database opened (or demo data was made) stops us now.
  if (early_stop) net::post(ioc, stop);

  on_listening(acceptor.local_endpoint().port());

  std::vector<std::thread> workers;
  for (int i = 1; i < options.threads; ++i) workers.emplace_back([&ioc] { ioc.run(); });
  ioc.run();
  for (auto& t : workers) t.join();
  // Streamed answers still being written read the database, which closes once we return.
  shared.abandon = true;
  writers.stop();
  // Keep late signals ignored while the database closes (clearing the set would restore the
  // default action, which kills).
  boost::system::error_code ignored;
  signals.clear(ignored);
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGTERM, SIG_IGN);
  return 0;
}

}  // namespace kestrix::http
