/*
 * Checks brotli_decode against streams from the test encoder: round trips at sizes around buffer
 * boundaries, rejection of empty, cut short, padded or foreign input, and brotli_window_bits
 * reading the window a stream announces.
 */
#include "kestrix/brotli_stream.hpp"

#include "test_table.hpp"

#include <gtest/gtest.h>

#include <random>

namespace kestrix {
namespace {

// A fixed seed gives the same bytes on every run, and random bytes barely compress, so the encoded
// stream is about as long as the input.
std::string noise(std::size_t n) {
    std::mt19937 rng(42);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

TEST(BrotliStream, RoundTripsAcrossChunkBoundaries) {
    // Sizes around the 4,096-byte buffers, and incompressible data so the stored stream spans
    // several input chunks too.
    for (std::size_t n : {0u, 1u, 4095u, 4096u, 4097u, 3u * 4096u + 17u, 300000u}) {
        const std::string text = noise(n);
        const auto decoded = brotli_decode(testing::brotli_encode(text));
        ASSERT_TRUE(decoded) << n;
        EXPECT_EQ(*decoded, text) << n;
    }
}

TEST(BrotliStream, RejectsDamagedStreams) {
    const std::string text = noise(20000) + std::string(20000, 'a');
    const std::string stream = testing::brotli_encode(text);
    EXPECT_FALSE(brotli_decode(""));
    EXPECT_FALSE(brotli_decode(stream.substr(0, stream.size() / 2))) << "truncated";
    // A complete stream with one more byte after it counts as damaged, not as a stream plus
    // leftovers.
    EXPECT_FALSE(brotli_decode(stream + "x")) << "trailing bytes";
    EXPECT_FALSE(brotli_decode("this is not brotli at all"));
}

TEST(BrotliStream, ReadsTheAnnouncedWindow) {
    // brotli_encode passes a window of 22 to the encoder, and that value is read back here; a lone
    // zero byte reads as 16, and empty input gives nothing.
    EXPECT_EQ(brotli_window_bits(testing::brotli_encode(std::string(100000, 'k'))), 22);
    EXPECT_EQ(brotli_window_bits(std::string(1, '\x00')), 16);
    EXPECT_FALSE(brotli_window_bits(""));
}

} // namespace
} // namespace kestrix
