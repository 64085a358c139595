/*
 * Tests config_arguments, which turns a file's name = value lines into the argument list the
 * command line would give, with a file:line origin for each argument. It also tests parse_options,
 * which reads --config and merges the file's arguments with the command line's. The fixture writes
 * service.conf into a temporary folder for each test. Cases cover blank and comment lines, boolean
 * settings that become a flag or nothing, values that keep '=', '#' and spaces, and refusals that
 * name the file and line. They also cover which source wins when both give a value.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "config_file.hpp"
#include "options.hpp"

namespace kestrix {

namespace {

using Args = std::vector<std::string>;

// A configuration file in a fresh temporary folder, removed with the fixture.
class ConfigFile : public ::testing::Test {
 protected:
  // The folder name joins the run's random seed and the test's name, so different tests, and runs
  // with different seeds, use different folders.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kestrix-config-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Each call overwrites the same service.conf and returns its path.
  std::string write(const std::string& text) {
    const auto path = (dir_ / "service.conf").string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::filesystem::path dir_;
};

}  // namespace

TEST(ConfigArguments, LinesBecomeTheSameArgumentsAsTheCommandLine) {
  // Spaces and a trailing CR are trimmed around the name and the value. true becomes a bare flag
  // and false gives nothing, and a repeated name repeats its arguments.
  const std::pair<const char*, Args> cases[] = {
      {"", {}},
      {"# only a comment\n\n   \n", {}},
      {"listen = 127.0.0.1:9000\n", {"--listen", "127.0.0.1:9000"}},
      {"  listen=127.0.0.1:9000  \r\n", {"--listen", "127.0.0.1:9000"}},
      {"plain-http = true\n", {"--plain-http"}},
      {"plain-http = false\n", {}},
      {"no-metrics = true\n", {"--no-metrics"}},
      {"metrics-listen = 127.0.0.1:9464\n", {"--metrics-listen", "127.0.0.1:9464"}},
      {"allow-origin = http://a\nallow-origin = http://b", {"--allow-origin", "http://a", "--allow-origin", "http://b"}},
      // A value keeps its own '=' and '#': database URLs carry both.
      {"db = postgresql://u:p#w@h/db?sslmode=require\n", {"--db", "postgresql://u:p#w@h/db?sslmode=require"}},
      {"tls-cert = /etc/kestrix/my cert.pem\n", {"--tls-cert", "/etc/kestrix/my cert.pem"}},
      {"metrics-listen = 127.0.0.1:9100\n", {"--metrics-listen", "127.0.0.1:9100"}},
  };
  for (const auto& [text, expected] : cases) {
    // The second argument is the file name used in the where entries and in errors.
    const auto c = config_arguments(text, "service.conf");
    EXPECT_EQ(c.error, "") << text;
    EXPECT_EQ(c.args, expected) << text;
    // where holds one entry per argument, so a setting with a value takes two entries.
    EXPECT_EQ(c.where.size(), c.args.size()) << text;
  }
  const auto c = config_arguments("# settings\n\nrma-days = 14\nplain-http = true\n", "service.conf");
  // The file's third line gives two arguments, --rma-days and 14, both from service.conf:3. The
  // plain-http flag adds one more from the fourth line.
  EXPECT_EQ(c.where, (Args{"service.conf:3", "service.conf:3", "service.conf:4"}));
}

TEST(ConfigArguments, RefusalsNameTheFileAndLine) {
  // Settings are lower-case names without leading dashes. config and version are refused as
  // settings, and a missing value or a boolean other than true or false is an error.
  const std::pair<const char*, const char*> cases[] = {
      {"# fine\nlisten 127.0.0.1:8443\n", "service.conf:2: expected name = value"},
      {"--listen = 127.0.0.1:8443\n", "service.conf:1: \"--listen\" is not a setting name"},
      {"Listen = 127.0.0.1:8443\n", "service.conf:1: \"Listen\" is not a setting name"},
      {" = x\n", "service.conf:1: \"\" is not a setting name"},
      {"\n\ndb =\n", "service.conf:3: db needs a value"},
      {"plain-http = yes\n", "service.conf:1: plain-http takes true or false"},
      {"config = /etc/other.conf\n", "service.conf:1: config is not a setting"},
      {"version = true\n", "service.conf:1: version is not a setting"},
  };
  for (const auto& [text, needle] : cases) {
    const auto c = config_arguments(text, "service.conf");
    EXPECT_NE(c.error.find(needle), std::string::npos) << text << " -> " << c.error;
  }
  // The offending line is never echoed: it may hold a database password.
  const auto c = config_arguments("db postgresql://u:secret@h/db\n", "service.conf");
  // The line's value must not appear anywhere in the error.
  EXPECT_EQ(c.error.find("secret"), std::string::npos) << c.error;
}

TEST_F(ConfigFile, EveryOptionWorksFromTheFileAndTheCommandLineWins) {
  // One file sets a value for each of these options, and each is checked as parsed.
  const auto path = write(
      "# the returns service\n"
      "listen = 127.0.0.1:9000\n"
      "db = sqlite:/var/lib/kestrix/returns.db\n"
      "plain-http = true\n"
      "allow-origin = http://a\n"
      "rma-days = 14\n"
      "review-above = 499.99\n"
      "sync = normal\n"
      "seed-demo = 20\n"
      "threads = 6\n"
      "max-connections = 300\n");
  auto p = parse_options({"--config", path});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.listen_port, 9000);
  EXPECT_EQ(p.options.db, "sqlite:/var/lib/kestrix/returns.db");
  EXPECT_TRUE(p.options.plain_http);
  EXPECT_EQ(p.options.allowed_origins, Args{"http://a"});
  EXPECT_EQ(p.options.rma_days, 14);
  // review-above is read as cents: 499.99 becomes 49999.
  EXPECT_EQ(p.options.review_above, 49999);
  EXPECT_EQ(p.options.sync, SyncMode::Normal);
  EXPECT_EQ(p.options.seed_demo, 20);
  EXPECT_EQ(p.options.threads, 6);
  EXPECT_EQ(p.options.max_connections, 300);

  // Before or after --config, the command line's values replace the file's; repeatable ones add.
  for (const auto& args : {Args{"--rma-days", "7", "--config", path, "--listen", "[::1]:9001", "--allow-origin", "http://b"},
                           Args{"--config", path, "--rma-days", "7", "--listen", "[::1]:9001", "--allow-origin", "http://b"}}) {
    // The command line's values win in both orders, so the position of --config does not matter.
    p = parse_options(args);
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.rma_days, 7);
    // The brackets around an IPv6 host are dropped in listen_address.
    EXPECT_EQ(p.options.listen_address, "::1");
    EXPECT_EQ(p.options.listen_port, 9001);
    EXPECT_EQ(p.options.db, "sqlite:/var/lib/kestrix/returns.db");
    // allow-origin is repeatable: the file's origin comes first, then the command line's.
    EXPECT_EQ(p.options.allowed_origins, (Args{"http://a", "http://b"}));
  }

  // The file's TLS paths and the command line's client CA and listen address combine into one set
  // of options.
  p = parse_options({"--config", write("tls-cert = /etc/kestrix/tls/cert.pem\ntls-key = /etc/kestrix/tls/key.pem\n"),
                     "--client-ca", "desk-ca.pem", "--listen", "0.0.0.0:8443"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.tls_cert, "/etc/kestrix/tls/cert.pem");
  EXPECT_EQ(p.options.tls_key, "/etc/kestrix/tls/key.pem");
  EXPECT_EQ(p.options.client_cas, Args{"desk-ca.pem"});
}

// A label's address has several lines: one setting each in the file, in order. The command line
// gives the whole address anew rather than adding lines to the file's.
TEST_F(ConfigFile, TheReturnAddressTakesOneLinePerSettingAndTheCommandLineReplacesIt) {
  // Non-ASCII text in a value is kept as written.
  const auto path = write(
      "plain-http = true\n"
      "return-address = Varnhold Returns\n"
      "return-address = Dock 4, 12 Quay Street\n"
      "return-address = Łódź 90-001\n");
  auto p = parse_options({"--config", path});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.return_address, (Args{"Varnhold Returns", "Dock 4, 12 Quay Street", "Łódź 90-001"}));

  // Any --return-address on the command line drops every line that came from the file.
  p = parse_options({"--config", path, "--return-address", "North Depot", "--return-address", "1 Mill Lane"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.return_address, (Args{"North Depot", "1 Mill Lane"}));
  // A value with newlines is several lines, as a shell's $'…' gives them.
  p = parse_options({"--plain-http", "--return-address", "North Depot\n\n1 Mill Lane\r\n"});
  ASSERT_EQ(p.error, "");
  // The value is split on newlines, and the empty line and the trailing CR are dropped, which
  // leaves two lines.
  EXPECT_EQ(p.options.return_address, (Args{"North Depot", "1 Mill Lane"}));
  // With no setting at all, the address is empty.
  EXPECT_TRUE(parse_options({"--plain-http"}).options.return_address.empty());
}

TEST_F(ConfigFile, RefusalsNameTheFileAndLine) {
  // Errors start with the file's path and carry the line, as ":3: " for the third. Values checked
  // by parse_options are named with the option's dashes, while a bad boolean keeps the file's
  // spelling.
  const std::pair<const char*, const char*> cases[] = {
      {"plain-http = true\n\nlisten-on = 127.0.0.1:1\n", ":3: unknown option --listen-on"},
      {"plain-http = true\nrma-days = 0\n", ":2: --rma-days takes a number of days from 1 to 365"},
      {"plain-http = true\n# comment\nlisten = nowhere\n", ":3: --listen takes HOST:PORT"},
      {"plain-http = true\nsync = sometimes\n", ":2: --sync takes full or normal"},
      {"plain-http = maybe\n", ":1: plain-http takes true or false"},
  };
  for (const auto& [text, needle] : cases) {
    const auto path = write(text);
    const auto p = parse_options({"--config", path});
    // rfind at position 0 checks that the error starts with the path.
    EXPECT_EQ(p.error.rfind(path, 0), 0u) << p.error;
    EXPECT_NE(p.error.find(needle), std::string::npos) << text << " -> " << p.error;
  }
  // A bad value on the command line is still reported as the command line's.
  const auto p = parse_options({"--config", write("plain-http = true\n"), "--rma-days", "0"});
  // The error starts with the option's message rather than the file's path, which shows it is
  // attributed to the command line.
  EXPECT_EQ(p.error.rfind("--rma-days takes", 0), 0u) << p.error;
}

TEST_F(ConfigFile, AnUnreadableFileIsNamedWithTheReason) {
  const auto missing = (dir_ / "absent.conf").string();
  auto p = parse_options({"--config", missing});
  // The reason is the system's error text, placed after the path.
  EXPECT_EQ(p.error, "cannot read the configuration file " + missing + ": No such file or directory");

  // A directory given as the file is refused the same way.
  p = parse_options({"--config", dir_.string()});
  EXPECT_EQ(p.error, "cannot read the configuration file " + dir_.string() + ": Is a directory");

  const auto path = write("plain-http = true\n");
  // A second --config is an error even when it names the same path.
  p = parse_options({"--config", path, "--config", path});
  EXPECT_NE(p.error.find("--config is given twice"), std::string::npos) << p.error;
  // --config as the last argument has no value to take.
  p = parse_options({"--plain-http", "--config"});
  EXPECT_NE(p.error.find("--config needs a value"), std::string::npos) << p.error;
}

}  // namespace kestrix
