#include "store/postgres/pg_trigram_words.hpp"

#include <cstddef>

namespace kestrix::postgres {

namespace {

// Blanks put before a word whose start the text shows, and after one whose end it shows.
constexpr std::size_t LEFT_PADDING = 2;
constexpr std::size_t RIGHT_PADDING = 1;

bool word_byte(unsigned char c) {
  return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

bool trigram_index_can_narrow(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (!word_byte(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    const bool starts_shown = i > 0;
    std::size_t characters = 0;
    for (; i < text.size() && word_byte(static_cast<unsigned char>(text[i])); ++i)
      if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++characters;  // continuation bytes add none
    const bool ends_shown = i < text.size();
    if (characters + (starts_shown ? LEFT_PADDING : 0) + (ends_shown ? RIGHT_PADDING : 0) >= 3) return true;
  }
  return false;
}

bool all_word_characters(std::string_view text) {
  for (char c : text)
    if (!word_byte(static_cast<unsigned char>(c))) return false;
  return !text.empty();
}

}  // namespace kestrix::postgres
