#pragma once
// What the trigram index can make of a search text.
#include <string_view>

namespace kestrix::postgres {

// Whether the trigram index finds any trigram in a text searched anywhere within a field. It
// takes trigrams from words alone (runs of letters and digits), padded with blanks where the
// text shows the word's edge: "a--" or "---" give none, and the index would then name every
// return. Characters beyond ASCII count as letters, which at worst sends a rare text of
// punctuation to the index in vain, never misses a trigram it has.
bool trigram_index_can_narrow(std::string_view text);

// Whether every character of `text` is one the index reads as part of a word (as above,
// characters beyond ASCII count as letters).
bool all_word_characters(std::string_view text);

}  // namespace kestrix::postgres
