/*
 * Checks that parse_semver accepts major.minor.patch with optional pre-release and build parts and
 * rejects malformed text.
 */
#include "kestrix/semver.hpp"

#include <gtest/gtest.h>

namespace kestrix {
namespace {

TEST(SemVer, ParsesThePackageVersion) {
    const auto v = parse_semver("1.0.0");
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, (SemVer{1, 0, 0, "", ""}));
}

TEST(SemVer, ParsesPreReleaseAndBuildMetadata) {
    const auto v = parse_semver("12.3.45-rc.1+build.7");
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, (SemVer{12, 3, 45, "rc.1", "build.7"}));
}

TEST(SemVer, RejectsTextsThatAreNotVersions) {
    // Rejected are missing or extra parts, leading zeros in numbers or numeric pre-release parts,
    // empty parts, prefixes, surrounding spaces, negatives and a major too large to hold.
    for (const char* text : {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.00.0", "1.0.x", "v1.0.0", "1.0.0-",
                             "1.0.0+", "1.0.0-01", "1.0.0-a..b", " 1.0.0", "1.-1.0", "99999999999999999999.0.0"}) {
        EXPECT_FALSE(parse_semver(text)) << text;
    }
}

} // namespace
} // namespace kestrix
