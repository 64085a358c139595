// The log's line format: one JSON object per line, every field typed the same way each time.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <set>

#include "ops/json_log.hpp"

namespace kestrix::ops {

namespace {

constexpr std::int64_t WHEN = 1'781'000'000'123;  // 2026-06-09T10:13:20.123Z

// Checks that the text is exactly one line ending in its only newline, then parses it as a JSON
// object. The EXPECTs do not stop the test, so the document is returned even when a check fails,
// and the caller's field reads still run.
rapidjson::Document parse_line(const std::string& line) {
  EXPECT_FALSE(line.empty());
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
  rapidjson::Document d;
  // The size passed is one short, so the trailing newline is left out and the parser sees only the
  // object.
  d.Parse(line.c_str(), line.size() - 1);
  EXPECT_FALSE(d.HasParseError()) << line;
  EXPECT_TRUE(d.IsObject()) << line;
  return d;
}

}  // namespace

TEST(JsonLog, RequestLineCarriesTypedFields) {
  // The duration goes in as 1.23456 and is expected back as 1.235, so durations are written
  // rounded to three decimals. An empty desk text is written as null, not as an empty string.
  const auto d = parse_line(format_request(WHEN, {"0123456789abcdef", "GET", "/ravix/returns/{key}", 200, 1.23456, ""}));
  EXPECT_STREQ(d["time"].GetString(), "2026-06-09T10:13:20.123Z");
  EXPECT_STREQ(d["level"].GetString(), "info");
  EXPECT_STREQ(d["msg"].GetString(), "request");
  EXPECT_STREQ(d["requestId"].GetString(), "0123456789abcdef");
  EXPECT_STREQ(d["method"].GetString(), "GET");
  EXPECT_STREQ(d["route"].GetString(), "/ravix/returns/{key}");
  EXPECT_EQ(d["status"].GetInt(), 200);
  EXPECT_DOUBLE_EQ(d["durationMs"].GetDouble(), 1.235);
  EXPECT_TRUE(d["desk"].IsNull());

  const auto with_desk = parse_line(format_request(WHEN, {"1", "POST", "/ravix/returns", 201, 3, "desk-07"}));
  EXPECT_STREQ(with_desk["desk"].GetString(), "desk-07");
}

TEST(JsonLog, TextsFromOutsideStayOnOneLineAndShort) {
  // A newline followed by a forged object, a carriage return, a tab and a quote, then 1000 bytes.
  // If any control character reached the line raw, parse_line's one-line check or its parse would
  // fail.
  const std::string hostile = "desk\n{\"level\":\"error\"}\r\t\"" + std::string(1000, 'x');
  const auto line = format_request(WHEN, {"1", "GET", "unmatched", 404, 0, hostile});
  const auto d = parse_line(line);
  const std::string desk = d["desk"].GetString();
  EXPECT_EQ(desk.substr(0, 5), "desk\n");  // kept as text, escaped on the line
  // Only an upper bound of 200 bytes is checked, not where the text is cut.
  EXPECT_LE(desk.size(), 200u);
}

TEST(JsonLog, EventLinesShareTheFormat) {
  // The extra fields keep their JSON types: a text, a 64-bit integer and a double.
  const auto d = parse_line(format_event(WHEN, Level::Warning, "refused a connection",
                                         {{"peer", "127.0.0.1"}, {"port", std::int64_t{4242}}, {"load", 0.5}}));
  EXPECT_STREQ(d["time"].GetString(), "2026-06-09T10:13:20.123Z");
  EXPECT_STREQ(d["level"].GetString(), "warning");
  EXPECT_STREQ(d["msg"].GetString(), "refused a connection");
  EXPECT_STREQ(d["peer"].GetString(), "127.0.0.1");
  EXPECT_EQ(d["port"].GetInt64(), 4242);
  EXPECT_DOUBLE_EQ(d["load"].GetDouble(), 0.5);
  // An event with no extra fields still makes a valid line.
  EXPECT_STREQ(parse_line(format_event(WHEN, Level::Error, "x"))["level"].GetString(), "error");
}

TEST(JsonLog, RequestIdsAreSixteenHexDigitsAndDiffer) {
  std::set<std::string> seen;
  // A repeated id would leave the set holding fewer than 1000 entries.
  for (int i = 0; i < 1000; ++i) {
    const auto id = new_request_id();
    ASSERT_EQ(id.size(), 16u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace kestrix::ops
