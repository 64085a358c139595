// The version parse: a text it accepts is a strict semantic version, so writing the parsed
// parts back out gives the same text again; and the package identity accepts exactly what the
// parse does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kestrix/host_settings.hpp"
#include "kestrix/semver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto version = kestrix::parse_semver(text);
    if (kestrix::make_package_identity(text).has_value() != version.has_value()) {
        std::fprintf(stderr, "the package identity and the version parse disagree\n");
        std::abort();
    }
    if (!version) return 0;
    std::string written = std::to_string(version->major) + "." + std::to_string(version->minor) + "." +
                          std::to_string(version->patch);
    if (!version->pre_release.empty()) written += "-" + version->pre_release;
    if (!version->build_metadata.empty()) written += "+" + version->build_metadata;
    if (written != text) {
        std::fprintf(stderr, "accepted a version that is not written canonically: %s\n", written.c_str());
        std::abort();
    }
    return 0;
}
