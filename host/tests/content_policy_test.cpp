/*
 * Checks that parse_policy trims and collapses spaces and drops empty directives, and that
 * format_policy writes them back joined by "; ".
 */
#include "kestrix/content_policy.hpp"

#include <gtest/gtest.h>

namespace kestrix {
namespace {

TEST(ContentPolicy, SplitsAndWritesBackDirectives) {
    const auto policy = parse_policy(" default-src 'self';connect-src  'self' https://a:1 ; ;img-src data:");
    ASSERT_EQ(policy.size(), 3u);
    EXPECT_EQ(policy[1].name, "connect-src");
    EXPECT_EQ(policy[1].sources, (std::vector<std::string>{"'self'", "https://a:1"}));
    EXPECT_EQ(format_policy(policy), "default-src 'self'; connect-src 'self' https://a:1; img-src data:");
}

TEST(ContentPolicy, AddsSourcesToNewAndExistingDirectivesOnce) {
    auto policy = parse_policy("script-src 'self'");
    // 'self' is already in script-src, so only the hash is appended there; style-src did not exist
    // and is added at the end.
    add_policy_sources(policy, "script-src", {"'self'", "'sha256-x'"});
    add_policy_sources(policy, "style-src", {"'self'"});
    EXPECT_EQ(format_policy(policy), "script-src 'self' 'sha256-x'; style-src 'self'");
}

} // namespace
} // namespace kestrix
