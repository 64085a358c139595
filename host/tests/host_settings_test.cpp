/*
 * Pins the host's built-in settings: the policy text made from a service origin, the single main
 * window, parsing of origin host and port, the about-box service line, the assembled host context
 * and the pixels of the default window icon.
 */
#include "kestrix/host_context.hpp"
#include "kestrix/window_icon.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrix {
namespace {

TEST(HostSettings, PolicyHasFourDirectivesInOrderWithoutTrailingSemicolon) {
    EXPECT_EQ(make_content_policy("https://returns.example:8443"),
              "default-src 'self'; connect-src 'self' https://returns.example:8443; img-src 'self' data: https:; "
              "style-src 'self' 'unsafe-inline'");
}

TEST(HostSettings, ConnectSourceNamesTheBuiltServiceOrigin) {
    const HostSettings s = make_host_settings();
    // The built origin must be the last connect-src source, followed by the semicolon that ends
    // that directive.
    EXPECT_NE(s.security.content_policy.find("connect-src 'self' " + s.service_origin + ";"), std::string::npos);
    // No slash appears after the scheme, so the origin is scheme, host and optional port only.
    EXPECT_EQ(s.service_origin.find('/', std::string("https://").size()), std::string::npos) << "origin has no path";
    EXPECT_EQ(s.security.preconnect_origin, s.service_origin);
}

TEST(HostSettings, OneMainWindow) {
    const HostSettings s = make_host_settings();
    ASSERT_EQ(s.windows.size(), 1u);
    const MainWindowSpec& w = s.windows.front();
    EXPECT_EQ(w.label, "main");
    EXPECT_EQ(w.title, "Kestrix | Varnhold");
    EXPECT_EQ(w.content_path, "index.html");
    EXPECT_EQ(w.size.width, 1280);
    EXPECT_EQ(w.size.height, 800);
    EXPECT_EQ(w.min_size.width, 900);
    EXPECT_EQ(w.min_size.height, 600);
    EXPECT_FALSE(w.max_size);
    EXPECT_TRUE(w.create_at_start && w.resizable && w.visible);
}

TEST(HostSettings, OriginHost) {
    EXPECT_EQ(origin_host("https://localhost:8443"), "localhost");
    EXPECT_EQ(origin_host("https://returns.example"), "returns.example");
    // Bracketed IPv6 literals keep their brackets; ftp is not an accepted scheme and gives an
    // empty host.
    EXPECT_EQ(origin_host("https://[::1]:8443"), "[::1]");
    EXPECT_EQ(origin_host("ftp://x"), "");
}

TEST(HostSettings, OriginPort) {
    // 0 means no usable port. A missing port falls back to 443 for https and 80 for http. Port 0,
    // values above 65535, non-digits, an empty port and unknown schemes all give 0. A path after
    // the port is ignored.
    const std::pair<const char*, unsigned> cases[] = {
        {"https://localhost:8443", 8443}, {"https://returns.example", 443},  {"http://127.0.0.1", 80},
        {"https://[::1]:9443", 9443},     {"https://[::1]", 443},            {"https://x:0", 0},
        {"https://x:65536", 0},           {"https://x:84a3", 0},             {"https://x:", 0},
        {"ftp://x:21", 0},                {"https://returns.example:8443/ravix", 8443},
    };
    for (const auto& [origin, port] : cases) EXPECT_EQ(origin_port(origin), port) << origin;
}

TEST(HostSettings, AboutBoxNamesTheBuiltServiceAddress) {
    EXPECT_EQ(service_address_line("https://returns.example:8443"), "Returns service: https://returns.example:8443");
    const HostSettings s = make_host_settings();
    EXPECT_EQ(service_address_line(s.service_origin), "Returns service: " + s.service_origin);
}

TEST(HostContext, CarriesIdentityPermissionsAndIcon) {
    const AssetTable empty{};
    const HostContext c = build_host_context(empty);
    EXPECT_EQ(c.package.name, "Kestrix");
    EXPECT_EQ(c.package.version, (SemVer{1, 0, 0, "", ""}));
    EXPECT_EQ(c.package.package_name, "kestrix");
    EXPECT_EQ(c.settings.identifier, "com.brindlemark.ravix");
    // Permissions are held per window label, so "other" is denied the inner-size operation that
    // "main" may use.
    EXPECT_EQ(c.permissions.operation_count(), 88u);
    EXPECT_TRUE(c.permissions.allows("main", "window", "inner-size"));
    EXPECT_FALSE(c.permissions.allows("main", "window", "set-size"));
    EXPECT_FALSE(c.permissions.allows("other", "window", "inner-size"));
    // 4096 bytes are 32 by 32 RGBA pixels, the size the icon test below checks.
    EXPECT_EQ(c.default_window_icon.rgba.size(), 4096u);
    // The context points at the table it was built from, not at a copy.
    EXPECT_EQ(c.documents, &empty);
}

TEST(WindowIcon, HasTransparentCornersAndBothRingColours) {
    const auto px = default_window_icon();
    ASSERT_EQ(px.size(), 32u * 32u * 4u);
    // Byte 3 is the alpha of the pixel at (0,0).
    EXPECT_EQ(px[3], 0) << "top-left corner is transparent";
    bool yellow_upper_right = false, cyan_lower_left = false;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Rows follow one another with four bytes per pixel: p[0] is red, p[2] blue, p[3]
            // alpha.
            const auto* p = &px[static_cast<std::size_t>((y * 32 + x) * 4)];
            // Only nearly opaque pixels count; yellow is taken as high red with low blue, cyan as
            // the reverse.
            if (p[3] < 200) continue;
            if (x > 16 && y < 16 && p[0] > 200 && p[2] < 100) yellow_upper_right = true;
            if (x < 16 && y > 16 && p[0] < 100 && p[2] > 200) cyan_lower_left = true;
        }
    EXPECT_TRUE(yellow_upper_right);
    EXPECT_TRUE(cyan_lower_left);
}

} // namespace
} // namespace kestrix
