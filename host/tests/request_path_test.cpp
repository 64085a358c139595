#include "kestrix/request_path.hpp"

#include <gtest/gtest.h>

namespace kestrix {
namespace {

struct PathCase {
    const char* path;
    const char* key;
};

TEST(RequestPath, MapsPathsToKeys) {
    const PathCase cases[] = {
        {"/", "/index.html"},
        {"", "/index.html"},
        {"/index.html", "/index.html"},
        {"/rmas", "/rmas"},
        {"/returns/", "/returns"},
        {"/assets/index-X3a_QyPN.css", "/assets/index-X3a_QyPN.css"},
        {"index.html", "/index.html"},               // no leading slash
        {"//", "/"},                                   // only one trailing slash goes
        {"//marlo.svg", "//marlo.svg"},                // only one leading slash goes: no document
        {"/assets/index%2DX3a_QyPN%2ecss", "/assets/index-X3a_QyPN.css"},
        {"%2Findex.html", "/index.html"},
        {"/%69%6E%64%65%78.html", "/index.html"},      // upper- and lower-case hex both decode
        {"/%2e%2e/%2e%2e/etc/passwd", "/../../etc/passwd"}, // decoded, but only ever a table key
        {"/a%20b", "/a b"},
        {"/100%", "/100%"},                            // a lone "%" stands for itself
        {"/%zz", "/%zz"},
        {"/%4", "/%4"},
        {"/caf%C3%A9", "/caf\xC3\xA9"},
        {"/%FF", "/\xEF\xBF\xBD"},                     // invalid UTF-8 is replaced, not rejected
        {"/a%C3", "/a\xEF\xBF\xBD"},                   // truncated sequence
        {"/%ED%A0%80x", "/\xEF\xBF\xBDx"},             // encoded UTF-16 surrogate
        {"/%C0%AF", "/\xEF\xBF\xBD"},                  // overlong "/" never becomes a separator
    };
    for (const auto& c : cases) EXPECT_EQ(key_for_path(c.path), c.key) << "path: " << c.path;
}

TEST(RequestPath, TriesTheDocumentThenHtmlThenIndexThenTheEntryDocument) {
    const auto keys = candidate_keys("/rmas");
    EXPECT_EQ(keys[0], "/rmas");
    EXPECT_EQ(keys[1], "/rmas.html");
    EXPECT_EQ(keys[2], "/rmas/index.html");
    EXPECT_EQ(keys[3], "/index.html");
}

TEST(RequestPath, WindowOpensItsEntryDocumentAtTheFirstRoute) {
    struct Case {
        const char* content;
        const char* path;
    };
    const Case cases[] = {
        {"index.html", "/"},
        {"/index.html", "/"},
        {"help/index.html", "/help/"},
        {"myindex.html", "/myindex.html"},
        {"other.html", "/other.html"},
    };
    for (const auto& c : cases) EXPECT_EQ(start_path(c.content), c.path) << "content: " << c.content;
    // What the window opens is still served as its content document.
    EXPECT_EQ(key_for_path(start_path("index.html")), "/index.html");
}

} // namespace
} // namespace kestrix
