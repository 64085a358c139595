/*
 * Keeps the service's Prometheus registry behind Metrics, one process-wide instance reached
 * through metrics(). Request, database, write, handshake and credential figures are set as they
 * happen, each doing nothing while enabled_ is false. Connection figures are pulled instead, from
 * the callback given to watch_connections, each time exposition runs, just before it serialises
 * the registry as text.
 */
#include "ops/metrics.hpp"

#include <prometheus/counter.h>
#include <prometheus/gauge.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

#include <map>
#include <mutex>

namespace kestrix::ops {

namespace {

// Seconds. A list answer takes about a millisecond on a quiet machine; a write waits for the
// disk's flush; the top buckets catch a database that stalls.
const prometheus::Histogram::BucketBoundaries LATENCY_BUCKETS{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                              0.05,   0.1,   0.25,   0.5,   1,    2.5, 5};

}  // namespace

// Members are built in declaration order, so registry must stay first: every family below
// registers with it as Impl is built, and the references stay valid as long as the registry lives.
struct Metrics::Impl {
  prometheus::Registry registry;
  prometheus::Family<prometheus::Counter>& requests = prometheus::BuildCounter()
                                                          .Name("kestrix_http_requests_total")
                                                          .Help("Requests answered, by route template and status")
                                                          .Register(registry);
  prometheus::Family<prometheus::Histogram>& latency =
      prometheus::BuildHistogram()
          .Name("kestrix_http_request_duration_seconds")
          .Help("Time from a request's arrival to its answer (a streamed list: to its first piece)")
          .Register(registry);
  prometheus::Counter& database_errors = prometheus::BuildCounter()
                                             .Name("kestrix_database_errors_total")
                                             .Help("Database operations that failed")
                                             .Register(registry)
                                             .Add({});
  prometheus::Gauge& open_connections = prometheus::BuildGauge()
                                            .Name("kestrix_open_connections")
                                            .Help("Connections open now")
                                            .Register(registry)
                                            .Add({});
  prometheus::Family<prometheus::Counter>& refused = prometheus::BuildCounter()
                                                         .Name("kestrix_refused_connections_total")
                                                         .Help("Connections refused or shed, by reason")
                                                         .Register(registry);
  // The three reasons are added up front, so each series is exposed at 0 before any refusal.
  prometheus::Counter& refused_full = refused.Add({{"reason", "full"}});
  prometheus::Counter& refused_shed = refused.Add({{"reason", "shed"}});
  prometheus::Counter& refused_handshake = refused.Add({{"reason", "handshake"}});
  prometheus::Gauge& last_write = prometheus::BuildGauge()
                                      .Name("kestrix_last_successful_write_seconds")
                                      .Help("When the last write was committed, in seconds since the epoch")
                                      .Register(registry)
                                      .Add({});

  prometheus::Family<prometheus::Gauge>& credential_expiry =
      prometheus::BuildGauge()
          .Name("kestrix_credential_expiry_seconds")
          .Help("When the service's certificate or its desks' revocation list expires, in seconds since the epoch")
          .Register(registry);
  prometheus::Family<prometheus::Gauge>& credential_expiring =
      prometheus::BuildGauge()
          .Name("kestrix_credential_expiring")
          .Help("1 when the service's certificate or its desks' revocation list expires within 14 days (or has)")
          .Register(registry);

  // Each route's histogram and each (route, status) counter, looked up in the families once:
  // a family's Add builds its label set and a whole new histogram before it finds the one it has.
  struct RouteFigures {
    prometheus::Histogram* latency = nullptr;
    std::map<int, prometheus::Counter*> by_status;
  };
  std::mutex routes_mutex;
  std::map<std::string, RouteFigures, std::less<>> routes;

  // seen holds the counts taken at the previous exposition; growth is measured against them.
  std::mutex scrape_mutex;  // one exposition at a time: the table's counts are added as deltas
  std::function<ConnectionCounts()> counts;
  ConnectionCounts seen;
};

Metrics::Metrics() : impl_(std::make_unique<Impl>()) {}
Metrics::~Metrics() = default;

void Metrics::request_done(std::string_view route, int status, double seconds) {
  if (!enabled_) return;
  prometheus::Counter* requests;
  prometheus::Histogram* latency;
  {
    std::lock_guard lock(impl_->routes_mutex);
    auto it = impl_->routes.find(route);
    if (it == impl_->routes.end()) {
      // On a route's first request its histogram is built here with LATENCY_BUCKETS. The map keeps
      // its own std::string key because route is only a view, and the labels use that stored copy.
      it = impl_->routes.emplace(std::string(route), Impl::RouteFigures{}).first;
      it->second.latency = &impl_->latency.Add({{"route", it->first}}, LATENCY_BUCKETS);
    }
    // operator[] inserts a null pointer for a new status, which the next line fills; later
    // requests with the same route and status reuse it.
    auto& counter = it->second.by_status[status];
    if (!counter) counter = &impl_->requests.Add({{"route", it->first}, {"status", std::to_string(status)}});
    requests = counter;
    latency = it->second.latency;
  }
  // Counters and histograms are safe to update from any thread, outside the lock.
  requests->Increment();
  latency->Observe(seconds);
}

void Metrics::database_error() {
  if (enabled_) impl_->database_errors.Increment();
}

void Metrics::write_committed(std::int64_t unix_ms) {
  if (enabled_) impl_->last_write.Set(static_cast<double>(unix_ms) / 1000.0);
}

void Metrics::handshake_refused() {
  if (enabled_) impl_->refused_handshake.Increment();
}

void Metrics::credential_expiry(std::string_view credential, std::int64_t expires_unix, bool expiring_soon) {
  if (!enabled_) return;
  // The family's Add gives back the existing gauge when the labels match, so repeated checks of
  // one credential update a single series.
  const std::map<std::string, std::string> labels{{"credential", std::string(credential)}};
  impl_->credential_expiry.Add(labels).Set(static_cast<double>(expires_unix));
  impl_->credential_expiring.Add(labels).Set(expiring_soon ? 1 : 0);
}

void Metrics::watch_connections(std::function<ConnectionCounts()> counts) {
  std::lock_guard lock(impl_->scrape_mutex);
  impl_->counts = std::move(counts);
  // Resetting seen means the first exposition after a new callback adds that callback's full
  // totals, not their difference from the old one's.
  impl_->seen = {};
}

std::string Metrics::exposition() {
  {
    std::lock_guard lock(impl_->scrape_mutex);
    if (impl_->counts) {
      const auto now = impl_->counts();
      impl_->open_connections.Set(static_cast<double>(now.open));
      // The callback reports running totals, so only the growth since the last scrape is added:
      // shed at 7 and then 10 adds 3. A total that went down is skipped rather than counted
      // negative.
      if (now.shed > impl_->seen.shed) impl_->refused_shed.Increment(static_cast<double>(now.shed - impl_->seen.shed));
      if (now.refused > impl_->seen.refused)
        impl_->refused_full.Increment(static_cast<double>(now.refused - impl_->seen.refused));
      impl_->seen = now;
    }
  }
  // Serialising runs outside scrape_mutex; only the delta bookkeeping above needs to be one at a
  // time.
  return prometheus::TextSerializer().Serialize(impl_->registry.Collect());
}

Metrics& metrics() {
  // A function-local static is built on its first call, once even when threads race, and lives
  // until the program exits.
  static Metrics instance;
  return instance;
}

}  // namespace kestrix::ops
