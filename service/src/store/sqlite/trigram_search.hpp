#pragma once
// Search through the trigram index, planned by how common each trigram of the text is.
#include <string_view>
#include <vector>

#include "store/sqlite/connection.hpp"

namespace kestrix::sqlite {

// Live returns whose RMA number, order id, customer name, e-mail or tracking number contains
// `text` (three characters or more), folded as the index folds it; newest first, at most `limit`.
std::vector<ReturnRecord> search_by_trigrams(Connection& db, std::string_view text, int limit);

}  // namespace kestrix::sqlite
