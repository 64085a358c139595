/*
 * Tests parse_options, which gives an error text, empty on success, and the parsed options. It
 * covers the defaults when only the TLS files are given, the reading of each setting, and the
 * refusals with the reason each must name. It also covers unknown options whose value must not be
 * repeated, how addresses are stored, the rules for desk certificates, an import that needs no
 * listening settings, and where metrics may listen.
 */
#include <gtest/gtest.h>

#include "options.hpp"

namespace kestrix {

TEST(Options, DefaultsAndSettings) {
  // With a certificate and a key but no --listen, the service takes HTTPS on loopback port 8443
  // with full sync.
  auto p = parse_options({"--tls-cert", "c.pem", "--tls-key", "k.pem"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.listen_address, "127.0.0.1");
  EXPECT_EQ(p.options.listen_port, 8443);
  EXPECT_EQ(p.options.rma_days, 30);
  EXPECT_EQ(p.options.sync, SyncMode::Full);
  EXPECT_EQ(p.options.db_connections, DEFAULT_DB_CONNECTIONS);

  // The bracketed IPv6 host loses its brackets, repeated --allow-origin values are kept in order,
  // and 499.99 dollars is stored as 49999 cents.
  p = parse_options({"--plain-http", "--listen", "[::1]:9000", "--allow-origin", "http://a", "--allow-origin", "http://b",
                     "--review-above", "499.99", "--sync", "normal", "--rma-days", "14", "--seed-demo", "200",
                     "--max-connections", "300", "--db-connections", "4", "--stream-buffer-mib", "8"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.listen_address, "::1");
  EXPECT_EQ(p.options.listen_port, 9000);
  EXPECT_EQ(p.options.allowed_origins, (std::vector<std::string>{"http://a", "http://b"}));
  EXPECT_EQ(p.options.review_above, 49999);
  EXPECT_EQ(p.options.sync, SyncMode::Normal);
  EXPECT_EQ(p.options.rma_days, 14);
  EXPECT_EQ(p.options.seed_demo, 200);
  EXPECT_EQ(p.options.max_connections, 300);
  EXPECT_EQ(p.options.db_connections, 4);
  EXPECT_EQ(p.options.stream_buffer_mib, 8);
}

TEST(Options, RefusalsSayWhy) {
  // Each case pairs arguments with a fragment that the error must contain. Plain HTTP off loopback
  // is refused; HTTPS off loopback needs --client-ca. For --return-address, a single line of 61
  // characters, seven lines, a tab and bytes that are not valid UTF-8 are each refused.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--plain-http", "--listen", "0.0.0.0:80"}, "loopback"},
      {{"--plain-http", "--listen", "192.168.1.5:80"}, "loopback"},
      {{}, "--tls-cert"},
      {{"--tls-cert", "c.pem"}, "--tls-key"},
      {{"--plain-http", "--tls-cert", "c", "--tls-key", "k"}, "exclude"},
      {{"--plain-http", "--listen", "nohost"}, "HOST:PORT"},
      {{"--plain-http", "--rma-days", "0"}, "--rma-days"},
      {{"--plain-http", "--review-above", "-5"}, "--review-above"},
      {{"--plain-http", "--db"}, "needs a value"},
      {{"--listen", "0.0.0.0:8443", "--tls-cert", "c", "--tls-key", "k"}, "give --client-ca PEM"},
      {{"--listen", "[::]:8443", "--tls-cert", "c", "--tls-key", "k"}, "give --client-ca PEM"},
      {{"--listen", "10.1.2.3:8443", "--tls-cert", "c", "--tls-key", "k"}, "give --client-ca"},
      {{"--tls-cert", "c", "--tls-key", "k", "--client-crl", "r.pem"}, "--client-crl needs --client-ca"},
      {{"--plain-http", "--client-ca", "ca.pem"}, "--client-ca needs HTTPS"},
      {{"--plain-http", "--max-connections", "0"}, "--max-connections"},
      {{"--plain-http", "--db-connections", "0"}, "--db-connections takes a number from 1 to 1000"},
      {{"--plain-http", "--db-connections", "1001"}, "--db-connections takes a number from 1 to 1000"},
      {{"--plain-http", "--stream-buffer-mib", "0"}, "--stream-buffer-mib takes a number of MiB from 1 to 65536"},
      {{"--plain-http", "--stream-buffer-mib", "65537"}, "--stream-buffer-mib takes a number of MiB from 1 to 65536"},
      {{"--import-from", "/tmp/a.db", "--db", "postgresql://h/db"}, "--import-from takes sqlite:PATH"},
      {{"--import-from", "sqlite:/tmp/a.db"}, "--import-from needs --db postgresql"},
      {{"--import-from", "sqlite:/tmp/a.db", "--db", "sqlite:/tmp/b.db"}, "--import-from needs --db postgresql"},
      {{"--plain-http", "--proxy-from", "haproxy.local"}, "--proxy-from takes the balancer's IP address"},
      {{"--plain-http", "--db-password-file", "/run/pw"}, "--db-password-file needs --db postgresql"},
      {{"--plain-http", "--return-address", std::string(61, 'x')}, "--return-address takes at most 6 lines"},
      {{"--plain-http", "--return-address", "a\nb\nc\nd\ne\nf\ng"}, "--return-address takes at most 6 lines"},
      {{"--plain-http", "--return-address", "Dock\t4"}, "without control characters"},
      {{"--plain-http", "--return-address", "\xC3("}, "--return-address takes"},
  };
  // Only the fragment is matched, so the wording around it may change.
  for (const auto& [args, needle] : cases) {
    const auto p = parse_options(args);
    EXPECT_NE(p.error.find(needle), std::string::npos) << p.error;
  }
}

TEST(Options, NoMessageRepeatsWhatMayBeAPassword) {
  // Each argument is refused as an unknown option, even the --db=VALUE form of a known name, and
  // the error must not echo the value after the equals sign.
  for (const char* argument : {"--db=postgresql://kestrix:s3cret@db/returns", "--password=s3cret", "-x=s3cret"}) {
    const auto p = parse_options({"--plain-http", argument});
    EXPECT_NE(p.error.find("unknown option"), std::string::npos) << p.error;
    EXPECT_EQ(p.error.find("s3cret"), std::string::npos) << p.error;
  }
}

TEST(Options, BalancersAreNamedByAddress) {
  // The fully written IPv6 loopback is stored in its short form.
  auto p = parse_options({"--tls-cert", "c", "--tls-key", "k", "--proxy-from", "127.0.0.1", "--proxy-from",
                          "0:0:0:0:0:0:0:1"});
  ASSERT_EQ(p.error, "");
  // As the connection's peer address is written, so the two compare.
  EXPECT_EQ(p.options.proxy_from, (std::vector<std::string>{"127.0.0.1", "::1"}));
}

TEST(Options, DeskCertificatesOpenTheNetwork) {
  // A wildcard listen is allowed once a client CA is given; CAs accumulate in order, and one CRL
  // is kept.
  auto p = parse_options({"--listen", "0.0.0.0:8443", "--tls-cert", "c", "--tls-key", "k", "--client-ca", "a.pem",
                          "--client-ca", "b.pem", "--client-crl", "r.pem"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.client_cas, (std::vector<std::string>{"a.pem", "b.pem"}));
  EXPECT_EQ(p.options.client_crl, "r.pem");
  // On loopback desk certificates are optional, and still honoured when given.
  p = parse_options({"--tls-cert", "c", "--tls-key", "k", "--client-ca", "a.pem"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.client_cas.size(), 1u);
}

TEST(Options, AnImportNeedsNoListeningSettings) {
  // An import needs neither TLS nor --plain-http. The sqlite: prefix is removed from the import
  // path, while the database URL is kept as given.
  const auto p = parse_options({"--db", "postgres://kestrix@db/returns", "--import-from", "sqlite:/srv/returns.db"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.import_from, "/srv/returns.db");
  EXPECT_EQ(p.options.db, "postgres://kestrix@db/returns");
}

TEST(Options, LoopbackAddresses) {
  EXPECT_TRUE(is_loopback("127.0.0.1"));
  EXPECT_TRUE(is_loopback("127.1.2.3"));
  EXPECT_TRUE(is_loopback("::1"));
  EXPECT_FALSE(is_loopback("0.0.0.0"));
  EXPECT_FALSE(is_loopback("10.0.0.1"));
}

TEST(Options, MetricsAddressIsLoopbackOnly) {
  auto p = parse_options({"--plain-http", "--metrics-listen", "127.0.0.1:9464"});
  ASSERT_EQ(p.error, "");
  EXPECT_TRUE(p.options.metrics);
  EXPECT_EQ(p.options.metrics_address, "127.0.0.1");
  EXPECT_EQ(p.options.metrics_port, 9464);
  // Port 0 is accepted for metrics.
  EXPECT_EQ(parse_options({"--plain-http", "--metrics-listen", "[::1]:0"}).options.metrics_address, "::1");
  // --no-metrics turns metrics off, and it is refused when given together with --metrics-listen.
  EXPECT_FALSE(parse_options({"--plain-http", "--no-metrics"}).options.metrics);

  const std::pair<std::vector<std::string>, const char*> refused[] = {
      {{"--plain-http", "--metrics-listen", "0.0.0.0:9464"}, "only on a loopback address"},
      {{"--plain-http", "--metrics-listen", "192.0.2.7:9464"}, "only on a loopback address"},
      {{"--plain-http", "--metrics-listen", "9464"}, "--metrics-listen takes HOST:PORT"},
      {{"--plain-http", "--metrics-listen", "127.0.0.1:9464", "--no-metrics"}, "exclude each other"},
  };
  for (const auto& [args, needle] : refused) {
    const auto r = parse_options(args);
    EXPECT_NE(r.error.find(needle), std::string::npos) << r.error;
  }
}

}  // namespace kestrix
