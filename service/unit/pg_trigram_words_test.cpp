// Which search texts the trigram index can narrow: those with a word long enough, counting the
// blanks that pad a word where the text shows its edge.
#include <gtest/gtest.h>

#include "store/postgres/pg_trigram_words.hpp"

namespace kestrix::postgres {

TEST(PgTrigramWords, AWordOfThreeOrAShownEdgeGivesATrigram) {
  const std::pair<const char*, bool> cases[] = {
      {"abc", true},         // a whole trigram, edges unknown
      {"ab", false},         // two letters, neither edge shown
      {"ab-", true},         // "ab " with its end shown
      {"-a", true},          // "  a" with its start shown
      {"a--", false},        // "a " is two characters
      {"---", false},        // no word at all
      {"-.-", false},
      {"x@y", true},         // "  y"
      {"é--", false},        // one letter of two bytes is still one character
      {"éé-", true},         // "éé "
      {"ORD-1234", true},
      {"r 10", true},
      {"", false},
  };
  for (const auto& [text, narrows] : cases) EXPECT_EQ(trigram_index_can_narrow(text), narrows) << text;
}

}  // namespace kestrix::postgres
