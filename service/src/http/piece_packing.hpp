#pragma once
// Keeps a piece of uncompressed answer compressed while it waits for a client that asked for
// no content coding: a list waits in a tenth of its size, and is unpacked just before it goes.
#include <cstddef>
#include <string>
#include <string_view>

namespace kestrix::http {

std::string pack_piece(std::string_view text);
// `text_size` is the size `pack_piece` was given. Throws when `packed` is not what it made.
std::string unpack_piece(std::string_view packed, std::size_t text_size);

}  // namespace kestrix::http
