/*
 * Holds the fixed settings of the host: product name, main window, service origin, content policy
 * and bundle data. Also holds helpers that split an http or https origin into host and port, and
 * that build the package identity from a version string.
 */
#include "kestrix/host_settings.hpp"

#include "kestrix_build_config.hpp"

namespace kestrix {
namespace {

// The only window in the settings. Its label "main" is the one window that `make_host_permissions`
// grants anything to.
MainWindowSpec main_window() {
    MainWindowSpec w;
    w.label = "main";
    w.content_path = "index.html";
    w.title = "Kestrix | Varnhold";
    w.size = {1280, 800};
    w.min_size = {900, 600};
    return w;
}

} // namespace

std::string origin_host(std::string_view origin) {
    for (std::string_view scheme : {"https://", "http://"}) {
        if (origin.substr(0, scheme.size()) != scheme) continue;
        std::string_view rest = origin.substr(scheme.size());
        rest = rest.substr(0, rest.find_first_of("/?#"));
        if (rest.starts_with('[')) { // IPv6 literal: the brackets stay part of the host
            const auto close = rest.find(']');
            return close == std::string_view::npos ? std::string() : std::string(rest.substr(0, close + 1));
        }
        return std::string(rest.substr(0, rest.find(':')));
    }
    return {};
}

unsigned origin_port(std::string_view origin) {
    const std::string host = origin_host(origin);
    if (host.empty()) return 0;
    const bool https = origin.starts_with("https://");
    std::string_view rest = origin.substr((https ? 8 : 7) + host.size());
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (rest.empty()) return https ? 443 : 80;
    if (rest.front() != ':' || rest.size() < 2 || rest.size() > 6) return 0;
    unsigned port = 0;
    for (char c : rest.substr(1)) {
        if (c < '0' || c > '9') return 0;
        port = port * 10 + static_cast<unsigned>(c - '0');
    }
    return port >= 1 && port <= 65535 ? port : 0;
}

std::string service_address_line(std::string_view service_origin) {
    return "Returns service: " + std::string(service_origin);
}

// The page may connect only to its own origin and the service origin, and it may load images from
// https or data URLs.
std::string make_content_policy(std::string_view service_origin) {
    return "default-src 'self'; connect-src 'self' " + std::string(service_origin) +
           "; img-src 'self' data: https:; style-src 'self' 'unsafe-inline'";
}

// Version, service origin and trusted certificate come from the build configuration. The content
// policy and the preconnect target are both derived from that same service origin.
HostSettings make_host_settings() {
    HostSettings s;
    s.product_name = "Kestrix";
    s.version = build_config::version;
    s.identifier = "com.brindlemark.ravix";
    s.windows = {main_window()};
    s.service_origin = build_config::service_origin;
    s.trusted_service_certificate = build_config::trusted_certificate_pem;
    s.security.content_policy = make_content_policy(s.service_origin);
    s.security.preconnect_origin = s.service_origin;
    s.build = {"http://localhost:5179/", "../dist"};
    s.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                      "icons/icon.ico"};
    return s;
}

// Returns nothing when `version_text` is not a valid semantic version; the other identity fields
// are fixed.
std::optional<PackageIdentity> make_package_identity(std::string_view version_text) {
    auto version = parse_semver(version_text);
    if (!version) return std::nullopt;
    return PackageIdentity{"Kestrix", std::move(*version), "Brindlemark", "Kestrix - Returns & Refunds Management",
                           "kestrix"};
}

} // namespace kestrix
