#pragma once
// A thin owner of one sqlite3 handle with a cache of prepared statements. Every value reaches
// SQL through a bound parameter.
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "domain/codes.hpp"
#include "store/store.hpp"

namespace kestrix::sqlite {

[[noreturn]] void fail(sqlite3* db, std::string_view what);

class Statement {
 public:
  Statement(sqlite3_stmt* stmt, sqlite3* db) : stmt_(stmt), db_(db) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)), db_(other.db_) {}
  Statement& operator=(Statement&&) = delete;
  // Statements are cached by their connection: done with, they are only reset.
  ~Statement() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

  void bind(int i, std::int64_t v) { check(sqlite3_bind_int64(stmt_, i, v)); }
  void bind(int i, int v) { check(sqlite3_bind_int64(stmt_, i, v)); }
  void bind(int i, bool v) { check(sqlite3_bind_int(stmt_, i, v ? 1 : 0)); }
  void bind(int i, std::string_view v) {
    check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
  }
  void bind(int i, const std::string& v) { bind(i, std::string_view(v)); }
  void bind(int i, const char* v) { bind(i, std::string_view(v)); }
  void bind(int i, std::nullopt_t) { check(sqlite3_bind_null(stmt_, i)); }
  template <codes::Coded Code>
  void bind(int i, Code v) {
    bind(i, codes::name(v));
  }
  template <class T>
  void bind(int i, const std::optional<T>& v) {
    if (v)
      bind(i, *v);
    else
      bind(i, std::nullopt);
  }

  // True while a row is available.
  bool step();
  void run() {
    while (step()) {
    }
  }

  std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
  bool boolean(int col) const { return integer(col) != 0; }
  bool is_null(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  std::string text(int col) const;
  // Valid until the next step or reset; empty for NULL.
  std::string_view text_view(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : std::string_view();
  }
  // SQLite shows a NULL as no text at all (an empty text still has its terminating NUL), so
  // one look answers for the usual, present text; only a missing one is looked at again, to
  // tell a NULL from a failed conversion.
  // Valid until the next step or reset, like text_view.
  std::optional<std::string_view> optional_text_view(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    if (!p) {
      if (is_null(col)) return std::nullopt;
      fail(db_, "reading a column failed");
    }
    return std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)));
  }
  std::optional<std::string> optional_text(int col) const {
    if (auto v = optional_text_view(col)) return std::string(*v);
    return std::nullopt;
  }
  // SQLite keeps whatever a row was given, whatever the column's type: a text or a fraction
  // that someone wrote into a number column is refused here rather than read as some number.
  std::optional<std::int64_t> optional_integer(int col) const {
    switch (sqlite3_column_type(stmt_, col)) {
      case SQLITE_NULL:
        return std::nullopt;
      case SQLITE_INTEGER:
        return integer(col);
      default:
        throw StoreError("unexpected value in a number column (a row this service did not write)");
    }
  }

 private:
  void check(int rc);
  sqlite3_stmt* stmt_;
  sqlite3* db_;
};

class Connection {
 public:
  Connection(const std::string& path, bool create);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  void exec(const char* sql);
  // A cached statement with the arguments bound from 1 on.
  template <class... Args>
  Statement query(const char* sql, const Args&... args) {
    Statement st(prepare(sql), db_);
    int i = 1;
    (st.bind(i++, args), ...);
    return st;
  }
  // The same for a statement built at run time (from a field table), cached by its text.
  template <class... Args>
  Statement query(const std::string& sql, const Args&... args) {
    Statement st(prepare(sql), db_);
    int i = 1;
    (st.bind(i++, args), ...);
    return st;
  }
  std::int64_t last_insert_id() const { return sqlite3_last_insert_rowid(db_); }
  int changes() const { return sqlite3_changes(db_); }
  sqlite3* handle() const { return db_; }

 private:
  sqlite3_stmt* prepare(const char* sql);
  sqlite3_stmt* prepare(const std::string& sql);
  sqlite3_stmt* compile(const char* sql);
  sqlite3* db_ = nullptr;
  std::unordered_map<const char*, sqlite3_stmt*> cache_;
  std::unordered_map<std::string, sqlite3_stmt*> built_cache_;
};


}  // namespace kestrix::sqlite
