#include "store/postgres/pg_session.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "domain/codes.hpp"
#include "domain/transitions.hpp"
#include "store/code_literals.hpp"
#include "store/counter_stats.hpp"
#include "store/postgres/pg_pages.hpp"
#include "store/postgres/pg_rows.hpp"
#include "store/postgres/pg_short_search.hpp"
#include "store/postgres/pg_trigram_words.hpp"
#include "store/record_keys.hpp"

namespace kestrix::postgres {

namespace {

// Whether PostgreSQL can hold the text at all: valid UTF-8 without NUL. A key or search text
// that is not can match no record, since every stored text came through that same check.
bool storable(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (c == 0 || n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// The text as an ILIKE pattern that matches it anywhere: its own % _ and \ stand for themselves.
std::string contains_pattern(std::string_view text) {
  std::string out = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out + "%";
}


// Each field on its own, so a text never matches across two of them.
constexpr const char* ANY_FIELD_MATCHES =
    "(rma_number ILIKE $1 OR order_id ILIKE $1 OR customer_name ILIKE $1 OR customer_email ILIKE $1"
    " OR return_tracking_number ILIKE $1)";

// The fields a text is searched in, by the tag their trigrams carry in returns_trigrams(),
// whose statistics give each common trigram's share of the returns.
constexpr const char* FIELD_TAGS[] = {"r", "o", "n", "e", "t"};
// When the rarest trigram of some field is this common, the matches are likely so many that
// the newest returns hold the first page: reading them in order is cheaper than fetching every
// candidate the index names.
constexpr double LIKELY_DENSE = 0.01;
// The index is asked only when at most this share of the returns can hold the trigrams it is
// asked for; else the narrow search texts are read in slices, each statement short.
constexpr double INDEX_CANDIDATES_AT_MOST = 0.05;
// The newest returns read that way before the index is asked after all.
constexpr int DENSE_SCAN_ROWS = 20000;

// The common trigrams with their shares of the returns, as the statistics list them; a trigram
// they do not list is rarer than any they list. Without statistics yet (a new database) the
// list is empty and every trigram counts as rare.
constexpr const char* LISTED_SHARES = R"sql(
SELECT u.e, (u.f * 1e6)::bigint FROM pg_stats_ext_exprs x,
       unnest(x.most_common_elems::text::text[], x.most_common_elem_freqs) AS u(e, f)
WHERE x.statistics_name = 'returns_trigram_shares' AND x.statistics_schemaname = current_schema()
  AND u.e IS NOT NULL
)sql";
// Reading and decoding the list costs more than the search itself, and it changes only when
// the table is analysed: one copy per process, read again after this long.
constexpr auto SHARES_FRESH_FOR = std::chrono::seconds(60);

struct Shares {
  std::unordered_map<std::string, double> listed;
  double unlisted = 0;  // below the rarest listed one
};

std::shared_ptr<const Shares> listed_shares(Connection& db) {
  static std::mutex mutex;
  static std::shared_ptr<const Shares> cached;
  static std::chrono::steady_clock::time_point loaded;
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(mutex);
    if (cached && now - loaded < SHARES_FRESH_FOR) return cached;
  }
  auto rows = db.query(LISTED_SHARES);
  auto fresh = std::make_shared<Shares>();
  double rarest = 1;
  for (int i = 0; i < rows.size(); ++i) {
    const double share = static_cast<double>(rows.integer(i, 1)) / 1e6;
    fresh->listed.emplace(rows.text(i, 0), share);
    rarest = std::min(rarest, share);
  }
  fresh->unlisted = fresh->listed.empty() ? 0 : rarest / 2;
  std::lock_guard lock(mutex);
  cached = fresh;
  loaded = now;
  return cached;
}

struct TextShares {
  // The commonest of the fields' rarest trigrams: when even that is common, the matches are
  // likely so many that the newest returns hold the first page.
  double densest = 0;
  // At most this share of the returns holds every trigram the index would be asked for: the
  // share of the rarest trigram inside one of the text's words, in any field. The index reads
  // its trigrams from words alone, and a text like "ord 1" gives it only common ones, which
  // would name most returns for a check, in one statement over the statement timeout.
  double index_candidates = 1;
};

TextShares text_shares(Connection& db, std::string_view text) {
  std::string tags = "{";
  for (const char* tag : FIELD_TAGS) tags += std::string(tags.size() > 1 ? "," : "") + tag;
  tags += "}";
  // Cut by the same SQL function as the statistics' trigrams, so case folding is the same on both sides.
  auto rows = db.query("SELECT unnest(search_trigrams(tag, $1)) FROM unnest($2::text[]) AS tag", text, tags);
  const auto shares = listed_shares(db);
  auto share_of = [&](const std::string& term) {
    const auto found = shares->listed.find(term);
    return found == shares->listed.end() ? shares->unlisted : found->second;
  };
  TextShares out;
  std::map<std::string, double> in_any_field;  // word trigrams, untagged
  for (const char* tag : FIELD_TAGS) {
    double rarest = 1;
    for (int i = 0; i < rows.size(); ++i) {
      const auto term = rows.text(i, 0);
      if (term.compare(0, 1, tag) != 0) continue;
      const double share = share_of(term);
      rarest = std::min(rarest, share);
      if (all_word_characters(std::string_view(term).substr(1))) in_any_field[term.substr(1)] += share;
    }
    out.densest = std::max(out.densest, rarest);
  }
  for (const auto& [trigram, share] : in_any_field) out.index_candidates = std::min(out.index_candidates, share);
  return out;
}

// A negative or zero limit means every row: LIMIT NULL is no limit.
std::optional<int> limit_or_all(int limit) { return limit > 0 ? std::optional<int>(limit) : std::nullopt; }

template <class Record>
Id insert_record(Connection& db, const Record& r) {
  static const std::string sql = insert_statement<Record>(Placeholder::Dollar) + " RETURNING id";
  std::vector<Param> params;
  params.reserve(fields::count<Record>);
  each_inserted(r, [&](const auto& value) { params.push_back(param(value)); });
  return db.run(sql, params).integer(0, 0);
}

template <class Record>
void update_record(Connection& db, const Record& r) {
  static const std::string sql = update_statement<Record>(Placeholder::Dollar);
  std::vector<Param> params;
  params.reserve(fields::count<Record>);
  each_updated(r, [&](const auto& value) { params.push_back(param(value)); });
  db.run(sql, params);
}

}  // namespace

std::optional<ReturnRecord> PgSession::find_return(std::string_view key) {
  if (!storable(key)) return std::nullopt;
  if (auto id = key_as_id(key)) return find_return_by_id(*id);
  return read_one<ReturnRecord>(db_.query(RETURN_SELECT + "WHERE rma_number = $1 AND NOT deleted" + lock_, key),
                                read_return);
}

std::optional<ReturnRecord> PgSession::find_return_by_id(Id id) {
  return read_one<ReturnRecord>(db_.query(RETURN_SELECT + "WHERE id = $1 AND NOT deleted" + lock_, id), read_return);
}

std::optional<RmaRecord> PgSession::find_rma(std::string_view key) {
  if (!storable(key)) return std::nullopt;
  if (auto id = key_as_id(key)) return read_one<RmaRecord>(db_.query(RMA_SELECT + "WHERE id = $1" + lock_, *id), read_rma);
  return read_one<RmaRecord>(db_.query(RMA_SELECT + "WHERE rma_number = $1" + lock_, key), read_rma);
}

std::optional<RmaRecord> PgSession::find_rma_of_return(Id return_id) {
  return read_one<RmaRecord>(db_.query(RMA_SELECT + "WHERE return_id = $1" + lock_, return_id), read_rma);
}

std::optional<InspectionRecord> PgSession::find_inspection(std::string_view key) {
  if (!storable(key)) return std::nullopt;
  if (auto id = key_as_id(key))
    return read_one<InspectionRecord>(db_.query(INSPECTION_SELECT + "WHERE id = $1" + lock_, *id), read_inspection);
  return read_one<InspectionRecord>(db_.query(INSPECTION_SELECT + "WHERE inspection_id = $1" + lock_, key),
                                    read_inspection);
}

std::optional<RefundRecord> PgSession::find_refund(std::string_view key) {
  if (!storable(key)) return std::nullopt;
  if (auto id = key_as_id(key))
    return read_one<RefundRecord>(db_.query(REFUND_SELECT + "WHERE id = $1" + lock_, *id), read_refund);
  return read_one<RefundRecord>(db_.query(REFUND_SELECT + "WHERE refund_id = $1" + lock_, key), read_refund);
}

std::optional<RefundRecord> PgSession::find_refund_of_return(Id return_id) {
  return read_one<RefundRecord>(db_.query(REFUND_SELECT + "WHERE return_id = $1" + lock_, return_id), read_refund);
}

namespace {

Rows query_list(Connection& db, const ReturnFilter& f) {
  return db.query(RETURN_SELECT +
                      "WHERE NOT deleted AND ($1::text IS NULL OR status = $1) AND ($2::text IS NULL OR type = $2)"
                      " AND ($3::text IS NULL OR reason = $3) ORDER BY id DESC LIMIT $4",
                  f.status, f.type, f.reason, f.limit);
}

}  // namespace

std::vector<ReturnRecord> PgSession::list_returns(const ReturnFilter& f) {
  return read_all<ReturnRecord>(query_list(db_, f), read_return);
}

void PgSession::for_each_return_row(const ReturnFilter& f, const std::function<bool(const RowView&)>& visit) {
  const Rows rows = query_list(db_, f);
  for (int i = 0; i < rows.size(); ++i) {
    const Row row{rows, i};
    if (!visit(RowViewOf<Row>(row))) return;
  }
}

std::vector<ReturnRecord> PgSession::list_returns_before_receipt(int limit) {
  static const std::string sql = RETURN_SELECT + "WHERE NOT deleted AND status IN (" +
                                 sql_literals(transitions::BEFORE_RECEIPT) + ") ORDER BY id DESC LIMIT $1";
  return read_all<ReturnRecord>(db_.query(sql, limit), read_return);
}

std::vector<ReturnRecord> PgSession::list_returns_created_since(Millis since, int limit) {
  return read_all<ReturnRecord>(
      db_.query(RETURN_SELECT + "WHERE NOT deleted AND created_at >= $1 ORDER BY created_at DESC, id DESC LIMIT $2",
                since, limit),
      read_return);
}

std::vector<ReturnRecord> PgSession::search_returns(std::string_view text, int limit) {
  if (!storable(text)) return {};
  const std::string pattern = contains_pattern(text);
  if (code_points(text) >= 3) {
    const auto shares = text_shares(db_, text);
    if (shares.densest >= LIKELY_DENSE) {
      // Among the newest returns in order: the first matches there are the newest ones.
      auto newest = read_all<ReturnRecord>(
          db_.query("SELECT * FROM (" + RETURN_SELECT + "WHERE NOT deleted ORDER BY id DESC LIMIT $3) r WHERE " +
                        ANY_FIELD_MATCHES + " ORDER BY id DESC LIMIT $2",
                    pattern, limit, DENSE_SCAN_ROWS),
          read_return);
      if (limit > 0 && static_cast<int>(newest.size()) >= limit) return newest;
    }
    if (trigram_index_can_narrow(text) && shares.index_candidates <= INDEX_CANDIDATES_AT_MOST) {
      // The trigram index over the narrow search texts names the returns holding every trigram
      // of the text; each field is then checked for the whole text.
      return read_all<ReturnRecord>(
          db_.query(RETURN_SELECT + "WHERE id IN (SELECT return_id FROM return_search_texts WHERE text ILIKE $1)"
                                    " AND NOT deleted AND " + ANY_FIELD_MATCHES + " ORDER BY id DESC LIMIT $2",
                    pattern, limit),
          read_return);
    }
    return search_newest_first(db_, pattern, limit, Folding::all_letters);
  }
  return search_newest_first(db_, pattern, limit);
}

std::vector<ReturnRecord> PgSession::list_returns_queue(ReturnStatus status, int limit) {
  return read_all<ReturnRecord>(
      db_.query(RETURN_SELECT + "WHERE NOT deleted AND status = $1 ORDER BY received_at, id LIMIT $2", status,
                limit_or_all(limit)),
      read_return);
}

void PgSession::for_each_in_queue_row(ReturnStatus status, int limit,
                                      const std::function<bool(const RowView&)>& visit) {
  in_pages(db_, RETURN_SELECT + "WHERE NOT deleted AND status = $1 ORDER BY received_at, id LIMIT $2",
           {param(status), param(limit_or_all(limit))}, [&](const Row& row) { return visit(RowViewOf<Row>(row)); });
}

void PgSession::for_each_rma_row(const std::function<bool(const RowView&)>& visit) {
  in_pages(db_, RMA_SELECT + "ORDER BY authorized_at DESC, id DESC", {},
           [&](const Row& row) { return visit(RowViewOf<Row>(row)); });
}

std::vector<RmaRecord> PgSession::list_rmas() {
  return read_all<RmaRecord>(db_.query(RMA_SELECT + "ORDER BY authorized_at DESC, id DESC"), read_rma);
}

std::vector<InspectionRecord> PgSession::list_inspections(const InspectionFilter& f) {
  return read_all<InspectionRecord>(
      db_.query(INSPECTION_SELECT + "WHERE ($1::text IS NULL OR grade = $1) ORDER BY id DESC LIMIT $2", f.grade,
                f.limit),
      read_inspection);
}

std::vector<RefundRecord> PgSession::list_refunds(const RefundFilter& f) {
  return read_all<RefundRecord>(
      db_.query(REFUND_SELECT +
                    "WHERE ($1::text IS NULL OR status = $1) AND ($2::text IS NULL OR refund_type = $2)"
                    " ORDER BY id DESC LIMIT $3",
                f.status, f.type, f.limit),
      read_refund);
}

namespace {

// The counters whose names start with `prefix` or `other` (the folded totals plus the changes
// not yet folded, in this transaction's snapshot), and under the name "#since" the count that
// `since_sql` gives for $5: a statistics request is one round trip, to a statement prepared
// once per connection.
std::map<std::string, std::int64_t> counters(Connection& db, std::string_view prefix, std::string_view other = {},
                                             const char* since_sql = nullptr, Millis since = 0) {
  auto upper = [](std::string_view p) {
    std::string u(p);
    u.back() = static_cast<char>(u.back() + 1);
    return u;
  };
  if (other.empty()) other = prefix;
  constexpr const char* in_range = "(name >= $1 AND name < $2) OR (name >= $3 AND name < $4)";
  std::string sql = std::string("SELECT name, sum(value)::bigint FROM (SELECT name, value FROM counters WHERE ") +
                    in_range + " UNION ALL SELECT name, delta FROM counter_changes WHERE " + in_range +
                    ") c GROUP BY name";
  std::vector<Param> params{param(prefix), param(upper(prefix)), param(other), param(upper(other))};
  if (since_sql) {
    sql += std::string(" UNION ALL SELECT '#since', (") + since_sql + ")";
    params.push_back(param(since));
  }
  auto rows = db.run_prepared(sql, params);
  std::map<std::string, std::int64_t> out;
  for (int i = 0; i < rows.size(); ++i) out.emplace(rows.text(i, 0), rows.integer(i, 1));
  return out;
}

}  // namespace

ReturnStats PgSession::return_stats(Millis day_start) {
  const auto all = counters(db_, "returns", "refunds.",
                            "SELECT count(*) FROM returns WHERE NOT deleted AND received_at >= $5::bigint", day_start);
  return return_stats_from(all, all.at("#since"));
}

RmaStats PgSession::rma_stats() {
  return rma_stats_from(counters(db_, "rmas"));
}

RefundStats PgSession::refund_stats(Millis day_start) {
  static const std::string since =
      "SELECT count(*) FROM refunds WHERE status = " + sql_literal(RefundStatus::Processed) + " AND processed_at >= $5::bigint";
  const auto all = counters(db_, "refunds.", {}, since.c_str(), day_start);
  return refund_stats_from(all, all.at("#since"));
}

InspectionStats PgSession::inspection_stats(Millis day_start) {
  const auto all = counters(db_, "inspections", {}, "SELECT count(*) FROM inspections WHERE inspected_at >= $5::bigint",
                            day_start);
  return inspection_stats_from(all, all.at("#since"));
}

std::optional<Millis> PgSession::earliest_active_rma_expiry() {
  // Asked before every read: prepared once per connection.
  static const std::string sql = "SELECT min(expires_at) FROM rmas WHERE status = " + sql_literal(RmaStatus::Active);
  return db_.run_prepared(sql, {}).optional_integer(0, 0);
}

void PgSession::check_writable() {
  // The connection goes with it: it was made to a primary that is one no more.
  if (db_.query("SELECT pg_is_in_recovery()").boolean(0, 0))
    db_.give_up("the database server is a standby now, not the primary");
}

bool PgSession::is_empty() { return !db_.query("SELECT EXISTS (SELECT 1 FROM returns)").boolean(0, 0); }

std::int64_t PgSession::next_sequence(std::string_view prefix, int year) {
  // The row stays locked until this transaction ends, so numbers follow the order of commits
  // across every instance.
  return db_
      .query(
          "INSERT INTO sequences(prefix, year, value) VALUES ($1, $2, 1)"
          " ON CONFLICT (prefix, year) DO UPDATE SET value = sequences.value + 1 RETURNING value",
          prefix, year)
      .integer(0, 0);
}

Id PgSession::insert_return(const ReturnRecord& r) { return insert_record(db_, r); }
void PgSession::update_return(const ReturnRecord& r) { update_record(db_, r); }
Id PgSession::insert_rma(const RmaRecord& r) { return insert_record(db_, r); }
void PgSession::update_rma(const RmaRecord& r) { update_record(db_, r); }
Id PgSession::insert_inspection(const InspectionRecord& r) { return insert_record(db_, r); }
Id PgSession::insert_refund(const RefundRecord& r) { return insert_record(db_, r); }
void PgSession::update_refund(const RefundRecord& r) { update_record(db_, r); }

int PgSession::expire_overdue_rmas(Millis now, int at_most) {
  // The status is asked again outside the subquery: a row another instance expired while this
  // statement waited for its lock is then left as it is.
  static const std::string active = sql_literal(RmaStatus::Active);
  static const std::string sql = "UPDATE rmas SET status = " + sql_literal(RmaStatus::Expired) + " WHERE status = " + active +
                                 " AND id IN (SELECT id FROM rmas WHERE status = " + active +
                                 " AND expires_at <= $1 ORDER BY expires_at LIMIT $2)";
  return db_.query(sql, now, at_most).affected();
}

void PgSession::append_audit(const AuditEntry& e) {
  db_.query(
      "INSERT INTO audit(at, action, return_id, records, actor, body, desk, desk_issuer, desk_serial, address) "
      "VALUES ($1,$2,$3,$4,$5,$6,NULLIF($7, ''),NULLIF($8, ''),NULLIF($9, ''),NULLIF($10, ''))",
      e.at, e.action, e.return_id, e.records, e.actor, e.body, e.caller.desk, e.caller.desk_issuer, e.caller.desk_serial,
      e.caller.address);
}

}  // namespace kestrix::postgres
