// Refused handshakes: the first of a peer and reason at once, the rest as one count per interval.
#include "ops/refusal_log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrix::ops {

namespace {

struct Line {
  std::string peer;
  std::uint16_t port;
  std::string reason;
  std::int64_t count;
  bool operator==(const Line&) const = default;
};

struct Recorder {
  std::vector<Line> lines;
  std::chrono::steady_clock::time_point now{};
  RefusalLog log{[this](const std::string& peer, std::uint16_t port, const std::string& reason, std::int64_t count) {
                   lines.push_back({peer, port, reason, count});
                 },
                 [this] { return now; }};
};

}  // namespace

TEST(RefusalLog, AFloodFromOnePeerIsOneLineAndACountPerInterval) {
  Recorder r;
  for (int i = 0; i < 1000; ++i)
    r.log.refused("192.0.2.9", static_cast<std::uint16_t>(40000 + i), "no desk certificate was presented");
  EXPECT_EQ(r.lines, (std::vector<Line>{{"192.0.2.9", 40000, "no desk certificate was presented", 1}}));

  r.now += RefusalLog::INTERVAL - std::chrono::seconds(1);
  r.log.flush();
  EXPECT_EQ(r.lines.size(), 1u) << "the interval has not ended";
  r.now += std::chrono::seconds(1);
  r.log.flush();
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[1], (Line{"192.0.2.9", 0, "no desk certificate was presented", 999}));

  // A new interval starts with a line of its own again.
  r.log.refused("192.0.2.9", 41000, "no desk certificate was presented");
  EXPECT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[2].port, 41000);
}

TEST(RefusalLog, EachPeerAndReasonHasItsOwnFirstLine) {
  Recorder r;
  r.log.refused("192.0.2.9", 1, "the desk certificate has expired");
  r.log.refused("192.0.2.9", 2, "the desk certificate is revoked");
  r.log.refused("192.0.2.10", 3, "the desk certificate has expired");
  r.log.refused("192.0.2.10", 4, "the desk certificate has expired");
  EXPECT_EQ(r.lines.size(), 3u);
  // A single refusal in an interval leaves no count line behind.
  r.now += RefusalLog::INTERVAL;
  r.log.flush();
  ASSERT_EQ(r.lines.size(), 4u);
  EXPECT_EQ(r.lines[3], (Line{"192.0.2.10", 0, "the desk certificate has expired", 1}));
}

TEST(RefusalLog, ManyPeersShareOneEntryPastTheLimit) {
  Recorder r;
  for (std::size_t i = 0; i < RefusalLog::MOST_FOLLOWED + 500; ++i) r.log.refused("peer-" + std::to_string(i), 1, "x");
  // Past the limit only the first stranger gets a line; the rest are counted under "others".
  EXPECT_EQ(r.lines.size(), RefusalLog::MOST_FOLLOWED + 1);
  r.now += RefusalLog::INTERVAL;
  r.log.flush();
  EXPECT_EQ(r.lines.back(), (Line{"others", 0, "x", 499}));
}

}  // namespace kestrix::ops
