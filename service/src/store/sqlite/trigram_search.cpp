#include "store/sqlite/trigram_search.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "store/sqlite/rows.hpp"

namespace kestrix::sqlite {

namespace {

// Trigrams such as "ord", "rma" or "-20" sit in nearly every return, and asking the index for the
// whole text as a phrase walks their posting lists end to end. So the candidates come from the
// few rarest trigrams of the text alone, newest first, and each candidate is then checked for
// the whole text with the index's own tokenizer, which keeps the answer exactly the phrase's.

// Newest index entries read per trigram to judge how common it is.
constexpr int SAMPLE = 64;
// Candidates come first from at most this many trigrams: each further one costs more index
// reading than it usually saves in checks.
constexpr std::size_t FIRST_TERMS = 3;
// The newest entries can misjudge a trigram that is common only among older returns (a year in
// RMA numbers). After this many candidates that fail the check, the rest come from up to
// MORE_TERMS trigrams.
constexpr int REJECTS_BEFORE_MORE_TERMS = 256;
constexpr std::size_t MORE_TERMS = 8;
// A trigram in more than this share of the returns narrows the candidates too little to be read.
constexpr double DENSE = 0.25;

using Tokens = std::vector<std::string>;

// The tokenizer the index was built with, so a text is cut and case-folded exactly as the index
// holds it.
class IndexTokenizer {
 public:
  explicit IndexTokenizer(sqlite3* db) {
    fts5_api* api = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &st, nullptr) != SQLITE_OK) fail(db, "search");
    sqlite3_bind_pointer(st, 1, &api, "fts5_api_ptr", nullptr);
    sqlite3_step(st);
    sqlite3_finalize(st);
    void* context = nullptr;
    if (!api || api->xFindTokenizer(api, "trigram", &context, &methods_) != SQLITE_OK ||
        methods_.xCreate(context, nullptr, 0, &tokenizer_) != SQLITE_OK)
      throw StoreError("search: the trigram tokenizer of the search index is not available");
  }
  IndexTokenizer(const IndexTokenizer&) = delete;
  IndexTokenizer& operator=(const IndexTokenizer&) = delete;
  ~IndexTokenizer() {
    if (tokenizer_) methods_.xDelete(tokenizer_);
  }

  // Calls on_token(folded trigram, start, end) for every trigram of `text` in order; start and
  // end are the byte offsets of its characters in `text`.
  template <class F>
  void each(std::string_view text, F on_token) {
    // An empty text has no trigrams, and a NULL column's view has no characters to point at.
    if (text.empty()) return;
    auto relay = [](void* ctx, int, const char* token, int n, int start, int end) {
      (*static_cast<F*>(ctx))(std::string_view(token, static_cast<std::size_t>(n)), start, end);
      return SQLITE_OK;
    };
    if (methods_.xTokenize(tokenizer_, &on_token, FTS5_TOKENIZE_DOCUMENT, text.data(),
                           static_cast<int>(text.size()), relay) != SQLITE_OK)
      throw StoreError("search: the text could not be split into trigrams");
  }

  void fold(std::string_view text, Tokens& out) {
    out.clear();
    each(text, [&](std::string_view token, int, int) { out.emplace_back(token); });
  }

 private:
  fts5_tokenizer methods_{};
  Fts5Tokenizer* tokenizer_ = nullptr;
};

struct Term {
  std::string folded;
  std::string phrase;  // the text's own characters of this trigram, quoted for MATCH
  double share = 0;    // estimated share of the returns that hold it
};

// Quoted, so no character of the text is query syntax.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Each trigram's share, judged from the span of ids its newest SAMPLE entries cover: a
// trigram in every return covers SAMPLE ids, one in every thousandth about a thousand times
// as many. Answers false when a trigram is in no return at all, so nothing can match.
bool estimate_shares(Connection& db, std::vector<Term>& terms) {
  auto top = db.query("SELECT coalesce(max(id), 0) FROM returns");
  const double newest = top.step() ? static_cast<double>(top.integer(0)) : 0;
  for (auto& t : terms) {
    auto st = db.query("SELECT rowid FROM returns_search WHERE returns_search MATCH ?1 ORDER BY rowid DESC LIMIT ?2",
                       t.phrase, SAMPLE);
    int found = 0;
    std::int64_t oldest = 0;
    while (st.step()) {
      ++found;
      oldest = st.integer(0);
    }
    if (found == 0) return false;
    const double span = found < SAMPLE ? newest : newest - static_cast<double>(oldest) + 1;
    t.share = found / std::max(span, 1.0);
  }
  return true;
}

// The MATCH expression of up to `most` of the rarest trigrams, `terms` being rarest first; a
// common trigram is left out unless it is the rarest there is.
std::string candidate_query(const std::vector<Term>& terms, std::size_t most) {
  std::string expression = terms.front().phrase;
  for (std::size_t i = 1; i < terms.size() && i < most && terms[i].share <= DENSE; ++i)
    expression += " AND " + terms[i].phrase;
  return expression;
}

// How many trigrams candidate_query(terms, most) uses.
std::size_t terms_used(const std::vector<Term>& terms, std::size_t most) {
  std::size_t n = 1;
  while (n < terms.size() && n < most && terms[n].share <= DENSE) ++n;
  return n;
}

// True when one of the row's columns holds the wanted trigrams side by side, as a phrase match
// does within one column.
bool any_column_holds(IndexTokenizer& tokenizer, const Statement& row, int columns, const Tokens& wanted,
                      Tokens& scratch) {
  for (int col = 0; col < columns; ++col) {
    tokenizer.fold(row.text_view(col), scratch);
    if (std::search(scratch.begin(), scratch.end(), wanted.begin(), wanted.end()) != scratch.end()) return true;
  }
  return false;
}

}  // namespace

std::vector<ReturnRecord> search_by_trigrams(Connection& db, std::string_view text, int limit) {
  IndexTokenizer tokenizer(db.handle());
  Tokens wanted;
  std::vector<Term> terms;
  tokenizer.each(text, [&](std::string_view folded, int start, int end) {
    wanted.emplace_back(folded);
    if (std::none_of(terms.begin(), terms.end(), [&](const Term& t) { return t.folded == folded; }))
      terms.push_back({std::string(folded), quoted(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)))});
  });
  if (terms.empty()) return {};
  if (terms.size() > 1) {
    if (!estimate_shares(db, terms)) return {};
    std::stable_sort(terms.begin(), terms.end(), [](const Term& a, const Term& b) { return a.share < b.share; });
  }

  std::vector<ReturnRecord> out;
  Tokens scratch;
  std::int64_t below = std::numeric_limits<std::int64_t>::max();
  auto walk = [&](std::size_t most, int rejects_allowed) {
    int rejects = 0;
    auto candidates = db.query(
        "SELECT rowid FROM returns_search WHERE returns_search MATCH ?1 AND rowid < ?2 ORDER BY rowid DESC",
        candidate_query(terms, most), below);
    while (static_cast<int>(out.size()) < limit && rejects < rejects_allowed && candidates.step()) {
      below = candidates.integer(0);
      // Only the searchable texts until the candidate proves a match.
      auto texts = db.query(
          "SELECT rma_number, order_id, customer_name, customer_email, return_tracking_number"
          " FROM returns WHERE id = ? AND deleted = 0",
          below);
      if (!texts.step()) continue;
      if (!any_column_holds(tokenizer, texts, 5, wanted, scratch)) {
        ++rejects;
        continue;
      }
      auto row = db.query(RETURN_SELECT + "WHERE id = ?", below);
      if (row.step()) out.push_back(read_return(row));
    }
    return rejects >= rejects_allowed;
  };
  const bool more_help = terms_used(terms, MORE_TERMS) > terms_used(terms, FIRST_TERMS);
  if (walk(FIRST_TERMS, more_help ? REJECTS_BEFORE_MORE_TERMS : std::numeric_limits<int>::max()))
    walk(MORE_TERMS, std::numeric_limits<int>::max());
  return out;
}

}  // namespace kestrix::sqlite
