/*
 * Parses a semantic version string into its numbers, pre-release and build metadata. Build
 * metadata after "+" is split off first, then the pre-release after the first "-", and what
 * remains must be exactly three dot-separated numbers.
 */
#include "kestrix/semver.hpp"

#include <algorithm>
#include <charconv>

namespace kestrix {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ident_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// A numeric part: digits only, no leading zero unless it is "0".
std::optional<std::uint64_t> parse_number(std::string_view part) {
    if (part.empty() || !std::all_of(part.begin(), part.end(), is_digit)) return std::nullopt;
    if (part.size() > 1 && part.front() == '0') return std::nullopt;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (ec != std::errc{} || end != part.data() + part.size()) return std::nullopt;
    return value;
}

// Dot-separated non-empty identifiers; numeric pre-release identifiers take no leading zero.
bool valid_identifiers(std::string_view text, bool numeric_rule) {
    if (text.empty()) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view id = text.substr(start, dot - start);
        if (id.empty() || !std::all_of(id.begin(), id.end(), is_ident_char)) return false;
        if (numeric_rule && std::all_of(id.begin(), id.end(), is_digit) && id.size() > 1 && id[0] == '0')
            return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

} // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
    SemVer v;
    // Splitting at "+" first keeps a "-" inside the build metadata from being taken as a
    // pre-release. For example, "1.2.3-rc.1+b-7" has the pre-release "rc.1" and the build "b-7".
    if (const auto plus = text.find('+'); plus != std::string_view::npos) {
        const std::string_view build = text.substr(plus + 1);
        if (!valid_identifiers(build, false)) return std::nullopt;
        v.build_metadata = build;
        text = text.substr(0, plus);
    }
    // Only the first dash splits, so later dashes stay inside the pre-release. For example,
    // "1.0.0-a-b" has the pre-release "a-b".
    if (const auto dash = text.find('-'); dash != std::string_view::npos) {
        const std::string_view pre = text.substr(dash + 1);
        if (!valid_identifiers(pre, true)) return std::nullopt;
        v.pre_release = pre;
        text = text.substr(0, dash);
    }
    const auto dot1 = text.find('.');
    if (dot1 == std::string_view::npos) return std::nullopt;
    const auto dot2 = text.find('.', dot1 + 1);
    if (dot2 == std::string_view::npos) return std::nullopt;
    const auto major = parse_number(text.substr(0, dot1));
    const auto minor = parse_number(text.substr(dot1 + 1, dot2 - dot1 - 1));
    const auto patch = parse_number(text.substr(dot2 + 1));
    if (!major || !minor || !patch) return std::nullopt;
    v.major = *major;
    v.minor = *minor;
    v.patch = *patch;
    return v;
}

} // namespace kestrix
