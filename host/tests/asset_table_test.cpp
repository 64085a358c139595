/*
 * Tests the generated asset table. Every file of the interface build must be found under its
 * "/"-prefixed relative path and decode to the same bytes. Near-miss keys must not be found. There
 * must be exactly one global script hash token. A stored stream that fails to decode must read as
 * a miss.
 */
#include "kestrix/asset_table.hpp"
#include "kestrix/brotli_stream.hpp"

#include "test_table.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kestrix {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty rather than failing here.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The generated table against the interface build it was made from.
TEST(EmbeddedAssets, EveryDocumentOfTheBuildIsFoundAndDecodesExactly) {
    const fs::path dist = KESTRIX_TEST_DIST_DIR;
    const AssetTable& table = embedded_asset_table();
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dist)) {
        if (!entry.is_regular_file()) continue;
        // This file is left out of the count, and a later check confirms it is absent from the
        // table.
        if (entry.path().filename() == ".kestrix-api-origin") continue; // the build's note, not a page document
        ++files;
        std::string key = "/";
        key += fs::relative(entry.path(), dist).generic_string();
        const std::string_view* stored = table.documents.find(key);
        ASSERT_TRUE(stored) << key;
        // Each stored document must be a brotli stream whose header declares a window of 22 bits.
        EXPECT_EQ(brotli_window_bits(*stored), 22) << key;
        const auto body = table.get(key);
        ASSERT_TRUE(body) << key;
        EXPECT_EQ(*body, read_file(entry.path())) << key;
    }
    // Equal counts, together with each file being found, mean the table holds no documents beyond
    // the build's files.
    EXPECT_EQ(table.documents.entries.size(), files);
    EXPECT_TRUE(table.get("/index.html"));
    EXPECT_FALSE(table.documents.find("/.kestrix-api-origin"));
}

TEST(EmbeddedAssets, NearMissesAreNotFound) {
    const AssetTable& table = embedded_asset_table();
    // Keys are matched exactly. A missing leading slash, a trailing slash or space, a doubled
    // slash, a different case or a directory name is not found.
    for (const char* key : {"", "/", "index.html", "/index.htm", "/index.html/", "/Index.html", "/index.html ",
                            "//index.html", "/assets", "/assets/", "/marlo.sv", "/rmas"}) {
        EXPECT_FALSE(table.documents.find(key)) << key;
        EXPECT_FALSE(table.get(key)) << key;
    }
}

TEST(EmbeddedAssets, OneScriptHashTokenOfTheRightForm) {
    const AssetTable& table = embedded_asset_table();
    ASSERT_EQ(table.global_script_hashes.size(), 1u);
    const std::string_view token = table.global_script_hashes[0];
    // 53 characters: "'sha256-" (8), the 44-character base64 of a 32-byte digest, ending in "=",
    // and the closing quote.
    EXPECT_EQ(token.size(), 53u);
    EXPECT_TRUE(token.starts_with("'sha256-"));
    EXPECT_TRUE(token.ends_with("='"));
    // The document's hash list is the global token plus the document's own tokens, which are none
    // for index.html.
    EXPECT_EQ(table.script_hashes("/index.html").size(), 1u) << "index.html adds no tokens of its own";
    ASSERT_TRUE(table.document_script_hashes.find("/index.html"));
    EXPECT_TRUE(table.document_script_hashes.find("/index.html")->empty());
}

TEST(AssetTable, CorruptStreamIsAMiss) {
    const std::string good = testing::brotli_encode("hello");
    // The second group holds broken brotli streams: one encoding cut short by its last byte, and
    // one of arbitrary bytes.
    const testing::TestTable table({{"/ok.txt", "fine"}},
                                   {{"/truncated.js", good.substr(0, good.size() - 1)}, {"/garbage.css", "\x8b\x02zz"}});
    EXPECT_EQ(table.table().get("/ok.txt"), "fine");
    // Lookup succeeds on the key alone, but `get` reports a stream that fails to decode as a miss
    // instead of returning partial content.
    EXPECT_TRUE(table.table().documents.find("/truncated.js")) << "the key is present";
    EXPECT_FALSE(table.table().get("/truncated.js"));
    EXPECT_FALSE(table.table().get("/garbage.css"));
}

} // namespace
} // namespace kestrix
