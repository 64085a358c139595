#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrix {

// Streaming size of both the input and the output window of a decode.
inline constexpr std::size_t brotli_chunk_size = 4096;

// Decodes one complete Brotli stream; nullopt when it is corrupt, truncated or followed by
// stray bytes.
std::optional<std::string> brotli_decode(std::string_view stream);

// The window size (in bits) that a stream's header announces; nullopt for an invalid header.
std::optional<int> brotli_window_bits(std::string_view stream);

} // namespace kestrix
