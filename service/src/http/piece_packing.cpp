#include "http/piece_packing.hpp"

#include <zlib.h>

#include <stdexcept>

namespace kestrix::http {

namespace {

// The fastest level: a piece is packed on the thread that reads the database, whose time is
// what a snapshot is held for.
constexpr int PACK_LEVEL = 1;

}  // namespace

std::string pack_piece(std::string_view text) {
  std::string out(compressBound(static_cast<uLong>(text.size())), '\0');
  auto size = static_cast<uLongf>(out.size());
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                static_cast<uLong>(text.size()), PACK_LEVEL) != Z_OK)
    throw std::runtime_error("could not compress a piece of a streamed answer");
  out.resize(size);
  return out;
}

std::string unpack_piece(std::string_view packed, std::size_t text_size) {
  std::string out(text_size, '\0');
  auto size = static_cast<uLongf>(out.size());
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                 static_cast<uLong>(packed.size())) != Z_OK ||
      size != text_size)
    throw std::runtime_error("a piece of a streamed answer did not unpack to its size");
  return out;
}

}  // namespace kestrix::http
