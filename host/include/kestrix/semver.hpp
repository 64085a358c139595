#pragma once
// Semantic versions as the package identity carries them ("1.0.0", "2.1.0-rc.1+build.5").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrix {

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre_release;    // empty when there is none
    std::string build_metadata; // empty when there is none

    friend bool operator==(const SemVer&, const SemVer&) = default;
};

// Strict parse of a semantic version text; nullopt when the text is not one.
std::optional<SemVer> parse_semver(std::string_view text);

} // namespace kestrix
