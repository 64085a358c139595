#pragma once
// How a lookup key and a search text are read, the same for every database.
#include <cctype>
#include <cstddef>
#include <optional>
#include <string_view>

#include "domain/records.hpp"

namespace kestrix {

// A key of digits alone is an id; anything else is a business number.
inline std::optional<Id> key_as_id(std::string_view key) {
  if (key.empty() || key.size() > 18) return std::nullopt;
  Id id = 0;
  for (char c : key) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    id = id * 10 + (c - '0');
  }
  return id;
}

// Characters, not bytes: a search text shorter than three characters takes the plain scan.
inline std::size_t code_points(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace kestrix
