/*
 * Runs serve_document and served_policy against small tables built by TestTable. The tests cover
 * path fallbacks to the entry document, media types, and the Content-Security-Policy header with
 * script hashes merged into script-src. They also cover the optional preconnect Link header and
 * the 404 case. Headers are split into directives through parse_policy, so directive order matters
 * only where the full text is compared.
 */
#include "kestrix/content_policy.hpp"
#include "kestrix/document_server.hpp"

#include "test_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace kestrix {
namespace {

// Four directives and no script-src, so script-src in the served header comes only from what the
// server adds.
constexpr const char* policy_text =
    "default-src 'self'; connect-src 'self' https://localhost:8443; img-src 'self' data: https:; "
    "style-src 'self' 'unsafe-inline'";
// add_script_hashes defaults to true; passing false asks for the configured policy word for word,
// which a test below relies on.
SecuritySettings security_with(std::string policy, bool add_script_hashes = true) {
    SecuritySettings s;
    s.content_policy = std::move(policy);
    s.add_script_hashes = add_script_hashes;
    return s;
}

const SecuritySettings security = security_with(policy_text);
// Same text as TestTable's default global token, so the fixture's HTML should list it in
// script-src.
constexpr const char* token = "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='";
const std::string entry = "<!doctype html><html lang=\"en\"><div id=\"root\"></div></html>";
const std::string stylesheet = "body{margin:0}";

// /broken.js goes in as an uncompressed stream that will not decode, to show that a bad entry is
// treated as absent.
testing::TestTable fixture() {
    return testing::TestTable({{"/index.html", entry},
                               {"/assets/index-X3a_QyPN.css", stylesheet},
                               {"/marlo.svg", "<svg/>"},
                               {"/guide/index.html", "<!doctype html><p>guide</p>"},
                               {"/about.html", "<!doctype html><p>about</p>"}},
                              {{"/broken.js", "not a brotli stream"}});
}

// Keyed by name, so a repeated directive overwrites the earlier one and the map's size counts
// distinct names.
std::map<std::string, std::vector<std::string>> directives_of(const std::string& header) {
    std::map<std::string, std::vector<std::string>> out;
    for (auto& d : parse_policy(header)) out[d.name] = d.sources;
    return out;
}

// Returns the first header with that name, or null when there is none.
const std::string* header(const DocumentResponse& r, std::string_view name) {
    for (const auto& [n, v] : r.headers)
        if (n == name) return &v;
    return nullptr;
}

TEST(DocumentServer, ResolvesPathsThroughTheFallbacks) {
    const auto table = fixture();
    // Every case answers 200. Unknown routes, traversal attempts, streams that do not decode and
    // invalid percent-encoding all fall back to the entry document. Percent-encoded names of
    // existing documents decode to those documents.
    const std::pair<const char*, std::string> cases[] = {
        {"/", entry},
        {"", entry},
        {"/rmas", entry},
        {"/returns/", entry},
        {"/returns/RMA-1?x", entry},
        {"/%2e%2e/%2e%2e/etc/passwd", entry},
        {"/../index.html", entry},
        {"/assets/index%2DX3a_QyPN%2Ecss", stylesheet},
        {"/about", "<!doctype html><p>about</p>"},           // key + ".html"
        {"/guide", "<!doctype html><p>guide</p>"},           // key + "/index.html"
        {"/guide/", "<!doctype html><p>guide</p>"},
        {"/broken.js", entry},                               // a stream that does not decode is a miss
        {"/%FF", entry},
    };
    for (const auto& [path, body] : cases) {
        const auto r = serve_document(table.table(), security, path);
        EXPECT_EQ(r.status, 200) << path;
        EXPECT_EQ(r.body, body) << path;
    }
}

TEST(DocumentServer, StylesheetHasItsTypeAndNoPolicy) {
    const auto table = fixture();
    const auto r = serve_document(table.table(), security, "/assets/index-X3a_QyPN.css");
    EXPECT_EQ(r.media_type, "text/css");
    EXPECT_TRUE(r.headers.empty());
}

TEST(DocumentServer, HtmlCarriesTheConfiguredDirectivesAndScriptSource) {
    const auto table = fixture();
    // /rmas and /returns/ have no document of their own, so they get the entry document and its
    // policy.
    for (const char* path : {"/", "/rmas", "/returns/"}) {
        const auto r = serve_document(table.table(), security, path);
        EXPECT_EQ(r.media_type, "text/html");
        ASSERT_EQ(r.headers.size(), 1u) << "only the policy header is added";
        const std::string* csp = header(r, "Content-Security-Policy");
        ASSERT_TRUE(csp);
        const auto d = directives_of(*csp);
        // The four configured directives plus script-src, which is built from 'self' and the
        // table's global token.
        EXPECT_EQ(d.size(), 5u);
        EXPECT_EQ(d.at("default-src"), (std::vector<std::string>{"'self'"}));
        EXPECT_EQ(d.at("connect-src"), (std::vector<std::string>{"'self'", "https://localhost:8443"}));
        EXPECT_EQ(d.at("img-src"), (std::vector<std::string>{"'self'", "data:", "https:"}));
        EXPECT_EQ(d.at("style-src"), (std::vector<std::string>{"'self'", "'unsafe-inline'"}));
        EXPECT_EQ(d.at("script-src"), (std::vector<std::string>{"'self'", token}));
        EXPECT_EQ(csp->back(), '\'') << "no trailing semicolon";
    }
}

TEST(DocumentServer, DocumentTokensFollowTheGlobalOnes) {
    // The per-document token lists TestTable builds are empty, so script-src shows 'self' followed
    // by the given global tokens in their order.
    const testing::TestTable table({{"/index.html", entry}}, {}, {"'sha256-a'", "'sha256-b'"});
    const auto d = directives_of(served_policy(table.table(), security_with("default-src 'self'"), "/index.html"));
    EXPECT_EQ(d.at("script-src"), (std::vector<std::string>{"'self'", "'sha256-a'", "'sha256-b'"}));
}

TEST(DocumentServer, WithoutScriptHashesHtmlCarriesTheConfiguredPolicyUnchanged) {
    const auto table = fixture();
    const SecuritySettings as_configured = security_with(policy_text, false);
    for (const char* path : {"/", "/rmas"}) {
        const auto r = serve_document(table.table(), as_configured, path);
        ASSERT_EQ(r.headers.size(), 1u) << path;
        EXPECT_EQ(*header(r, "Content-Security-Policy"), policy_text) << path;
    }
}

TEST(DocumentServer, HtmlAsksForAnAnonymousConnectionToTheServiceAtOnce) {
    const auto table = fixture();
    SecuritySettings with_service = security;
    with_service.preconnect_origin = "https://localhost:8443";
    // /refunds has no document and falls back to the entry document, which still carries Link
    // along with the policy.
    for (const char* path : {"/", "/refunds"}) {
        const auto r = serve_document(table.table(), with_service, path);
        const std::string* link = header(r, "Link");
        ASSERT_TRUE(link) << path;
        EXPECT_EQ(*link, "<https://localhost:8443>; rel=preconnect; crossorigin") << path;
        EXPECT_TRUE(header(r, "Content-Security-Policy")) << path;
    }
    EXPECT_TRUE(serve_document(table.table(), with_service, "/assets/index-X3a_QyPN.css").headers.empty())
        << "only documents ask for the connection";
}

TEST(DocumentServer, NotFoundOnlyWhenTheEntryDocumentIsMissing) {
    // index.html exists but holds a stream that does not decode, so the entry document counts as
    // missing: other documents still serve, while a fallback route gets 404 with no headers.
    const testing::TestTable without_entry({{"/marlo.svg", "<svg/>"}}, {{"/index.html", "corrupt"}});
    EXPECT_EQ(serve_document(without_entry.table(), security, "/marlo.svg").status, 200);
    const auto r = serve_document(without_entry.table(), security, "/rmas");
    EXPECT_EQ(r.status, 404);
    EXPECT_TRUE(r.headers.empty());
}

} // namespace
} // namespace kestrix
