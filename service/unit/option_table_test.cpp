/*
 * Tests the option table against the code that reads it. Each shown Serve default must equal what
 * the parser gives when the option is left out, and each row must be complete and named once. File
 * settings must turn into command-line arguments, and a service.conf built from the table must
 * pass service_conf_problems, while each single change to it must be reported.
 */
#include <gtest/gtest.h>

#include <set>

#include "config_file.hpp"
#include "option_table.hpp"
#include "options.hpp"
#include "service_conf_check.hpp"

namespace kestrix {

TEST(OptionTable, EachDefaultShownIsTheOneTheServiceUses) {
  // The baseline has only --plain-http, because a parse with no arguments is refused for want of
  // --tls-cert.
  const auto without = parse_options({"--plain-http"});
  ASSERT_EQ(without.error, "");
  int checked = 0;
  for (const auto& row : option_table()) {
    // Only Serve rows that show a default can be checked this way.
    if (row.command != Command::Serve || row.default_value.empty()) continue;
    const auto with = parse_options({"--plain-http", "--" + std::string(row.name), row.default_value});
    ASSERT_EQ(with.error, "") << row.name;
    EXPECT_TRUE(with.options == without.options) << "--" << row.name << " " << row.default_value
                                                 << " is not what the service uses without it";
    ++checked;
  }
  // A floor of five, so that the loop cannot pass by checking nothing.
  EXPECT_GE(checked, 5);
  // The service's RMA-days default must equal the one Policy holds.
  EXPECT_EQ(without.options.rma_days, Policy{}.rma_days);
}

TEST(OptionTable, RowsAreCompleteAndNamedOnce) {
  std::set<std::pair<Command, std::string_view>> seen;
  for (const auto& row : option_table()) {
    // The key pairs the command with the name, so one name may appear under two commands but not
    // twice under one.
    EXPECT_TRUE(seen.insert({row.command, row.name}).second) << row.name << " is in the table twice";
    EXPECT_NE(row.set, nullptr) << row.name;
    EXPECT_EQ(row.kind == ValueKind::Flag, row.value.empty()) << row.name << ": a value name exactly when it takes one";
    // Every kind except Flag and Text has its value checked, and such a row must say in takes what
    // a refused value is told.
    const bool checked = row.kind != ValueKind::Flag && row.kind != ValueKind::Text;
    EXPECT_EQ(checked, !row.takes.empty()) << row.name << ": what a bad value is told";
    if (row.kind == ValueKind::Number) {
      EXPECT_LT(row.min, row.max) << row.name;
    }
    // A help text with the {default} placeholder needs a default to put there.
    if (row.help.find("{default}") != std::string_view::npos) {
      EXPECT_NE(row.default_value, "") << row.name;
    }
  }
}

TEST(OptionTable, FlagsInTheFileAreTrueOrFalse) {
  for (const auto& row : option_table()) {
    if (row.command != Command::Serve || row.place != Place::AlsoFile) continue;
    // Non-flag settings get the placeholder x even for numbers, so config_arguments is expected to
    // turn a line into arguments without checking its value.
    const std::string line = std::string(row.name) + " = " + (row.kind == ValueKind::Flag ? "true" : "x");
    const auto c = config_arguments(line, "service.conf");
    ASSERT_EQ(c.error, "") << line;
    EXPECT_EQ(c.args.front(), "--" + std::string(row.name)) << line;
    // A flag becomes one argument; a setting with a value becomes two, the name and then the
    // value.
    EXPECT_EQ(c.args.size(), row.kind == ValueKind::Flag ? 1u : 2u) << line;
  }
  // These three are refused in the file with a message naming the command line.
  for (const char* line : {"config = a.conf", "help = true", "version = true"})
    EXPECT_NE(config_arguments(line, "service.conf").error.find("works on the command line only"), std::string::npos)
        << line;
}

// A service.conf showing every setting of the file faithfully.
std::string faithful_conf() {
  // Settings with a default are written live with that default. Settings without one are written
  // commented out, with a sample value that fits their kind.
  std::string text = "# settings\n";
  for (const auto& row : option_table()) {
    if (row.command != Command::Serve || row.place != Place::AlsoFile) continue;
    // A number takes row.min, so the sample lies within the row's range.
    const std::string value = !row.default_value.empty() ? row.default_value
                              : row.kind == ValueKind::Flag ? "true"
                              : row.kind == ValueKind::Address ? "127.0.0.1:9464"
                              : row.kind == ValueKind::IpAddress ? "10.0.0.5"
                              : row.kind == ValueKind::Number ? std::to_string(row.min)
                              : row.kind == ValueKind::Amount ? "500"
                              : row.kind == ValueKind::SqliteFile ? "sqlite:/srv/a.db"
                                                                   : "/etc/kestrix/x";
    text += (row.default_value.empty() ? "# " : "") + std::string(row.name) + " = " + value + "\n";
  }
  return text;
}

// Replaces only the first match and returns the text unchanged when there is none, which the test
// below catches as an empty problem list.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(ServiceConf, EverySettingShownItsDefaultKept) {
  const std::string good = faithful_conf();
  EXPECT_EQ(service_conf_problems(good), std::vector<std::string>{});
  // Each variant changes one thing in the good text and names a fragment of the problem it must
  // cause.
  const std::pair<std::string, std::string> broken[] = {
      {replaced(good, "# proxy-from = 10.0.0.5\n", ""), "proxy-from is missing"},
      {replaced(good, "db-connections =", "db-connectionz ="), "db-connectionz is not a setting of the file"},
      {good + "# config = /etc/other.conf\n", "config is not a setting of the file"},
      {replaced(good, "rma-days = 30", "rma-days = 14"), "rma-days shows 14, but its default is 30"},
      {replaced(good, "# metrics-listen", "metrics-listen"), "metrics-listen has no default: show it commented out"},
      {good + "sync = full\n", "sync is shown twice"},
      {good + "threads = 0\n", "threads takes a number from 1 to 64"},
  };
  for (const auto& [text, problem] : broken) {
    const auto problems = service_conf_problems(text);
    ASSERT_FALSE(problems.empty()) << problem;
    bool found = false;
    // One change may cause several problems, so any one of them containing the fragment is enough.
    for (const auto& p : problems) found = found || p.find(problem) != std::string::npos;
    EXPECT_TRUE(found) << problem << " not among: " << ::testing::PrintToString(problems);
  }
}

}  // namespace kestrix
