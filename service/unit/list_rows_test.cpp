// Lists are written straight from the database's rows: on a real SQLite file, each answer must
// be byte for byte the JSON of the records those rows hold, for every filter and for the texts,
// amounts and absent fields that a writer gets wrong first.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>
#include <string>

#include "api/json_out.hpp"
#include "seed/demo_seed.hpp"
#include "store/store.hpp"

namespace kestrix {

namespace {

// Each test gets a fresh directory under the temp path, holding a SQLite store seeded with 60 demo
// returns. sql() plants rows through a separate connection, including rows the service would not
// write itself. from_rows and from_records then build the two JSON forms of the same list, so each
// test can compare them.
class ListRows : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps runs that happen at the same time from sharing a database file.
    dir_ = std::filesystem::temp_directory_path() / ("kestrix-list-rows-" + std::to_string(std::random_device{}()));
    path_ = (dir_ / "returns.db").string();
    store_ = open_store("sqlite:" + path_, SyncMode::Normal);
    ASSERT_EQ(seed_demo(*store_, 60, now_millis()), 60);
  }
  void TearDown() override {
    // The store is released before its directory is removed, so the database is closed while its
    // files still exist.
    store_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Opens and closes its own connection for each statement. The handle is freed before the
  // assertion can return, and the error text is copied out before sqlite3_free releases it.
  void sql(const std::string& statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
  }

  // The array `each(session, visit)` gives row by row, written from the rows.
  template <class Record, class Each>
  std::string from_rows(Each&& each) {
    std::string out;
    // All writing happens inside the read callback, where the session and its rows are at hand.
    store_->read([&](StoreSession& s) {
      api::JsonBuffer buf;
      api::JsonWriter w(buf);
      w.StartArray();
      each(s, [&w](const RowView& row) {
        api::write_row<Record>(w, row);
        // Returning true asks for the next row; the whole result set is written.
        return true;
      });
      w.EndArray();
      out.assign(buf.GetString(), buf.GetSize());
    });
    return out;
  }
  std::string from_rows(const ReturnFilter& f) {
    return from_rows<ReturnRecord>([&](StoreSession& s, const auto& visit) { s.for_each_return_row(f, visit); });
  }

  template <class List>
  std::string from_records(List&& list) {
    std::string out;
    // The reference form: full records are built first, then written with to_json.
    store_->read([&](StoreSession& s) { out = api::to_json(list(s)); });
    return out;
  }
  std::string from_records(const ReturnFilter& f) {
    return from_records([&](StoreSession& s) { return s.list_returns(f); });
  }

  std::filesystem::path dir_;
  std::string path_;
  std::unique_ptr<Store> store_;
};

// An empty optional leaves that field unfiltered.
ReturnFilter filter(std::optional<ReturnStatus> status, std::optional<ReturnType> type,
                    std::optional<ReturnReason> reason, int limit) {
  ReturnFilter f;
  f.status = status;
  f.type = type;
  f.reason = reason;
  f.limit = limit;
  return f;
}

}  // namespace

TEST_F(ListRows, RowsAreWrittenAsTheirRecordsAre) {
  // Texts that need escapes, empty texts beside absent ones, amounts with and without cents,
  // negative and large ones, an instant before 1970, a deleted return (never listed).
  sql("UPDATE returns SET notes = 'line one' || char(10) || 'tab' || char(9) || '\"quoted\" back\\slash' || char(1),"
      " customer_name = 'Zoë Ünal', reason_details = '' WHERE id = 3");
  // 1250 cents has cents to show, 0 is a zero fee, and the price is a large amount.
  sql("UPDATE returns SET refund_amount = 1250, restocking_fee = 0, original_price = 99999999999 WHERE id = 4");
  // A negative price, an instant before 1970 and an absent order id, all on one row.
  sql("UPDATE returns SET original_price = -150, received_at = -86400001, order_id = NULL WHERE id = 5");
  sql("UPDATE returns SET deleted = 1 WHERE id = 6");
  const std::optional<ReturnStatus> any_status;
  const std::optional<ReturnType> any_type;
  const std::optional<ReturnReason> any_reason;
  // The filters cover no filter, a limit of 7 that cuts the list short, each filter alone, and all
  // three filters together.
  const ReturnFilter filters[] = {
      filter(any_status, any_type, any_reason, 100),
      filter(any_status, any_type, any_reason, 7),
      filter(ReturnStatus::Received, any_type, any_reason, 100),
      filter(any_status, ReturnType::Customer, any_reason, 100),
      filter(any_status, any_type, ReturnReason::Defective, 100),
      filter(ReturnStatus::Requested, ReturnType::Customer, ReturnReason::Other, 100),
  };
  for (const auto& f : filters) {
    const auto rows = from_rows(f);
    EXPECT_EQ(rows, from_records(f));
    // Relies on the id being followed by a comma in the written row, so an id such as 60 cannot
    // match.
    EXPECT_EQ(rows.find("\"id\":6,"), std::string::npos) << "a deleted return was listed";
  }
  const auto all = from_rows(filters[0]);
  // The newline planted in row 3's notes must come out as the two-character escape.
  EXPECT_NE(all.find("\\n"), std::string::npos) << all;
  // The empty reason_details must be written as an empty text, not dropped like an absent field.
  EXPECT_NE(all.find("\"reasonDetails\":\"\""), std::string::npos) << all;
}

TEST_F(ListRows, StreamedListsAreWrittenAsTheirRecordsAre) {
  // A NULL carrier checks that absent fields of an RMA row are written as its record writes them.
  sql("UPDATE rmas SET special_handling = 'fragile' || char(10) || '\"glass\"', carrier = NULL WHERE id = 2");
  const auto rmas = from_rows<RmaRecord>([](StoreSession& s, const auto& visit) { s.for_each_rma_row(visit); });
  EXPECT_EQ(rmas, from_records([](StoreSession& s) { return s.list_rmas(); }));
  EXPECT_NE(rmas.find("\"specialHandling\":\"fragile\\n\\\"glass\\\"\""), std::string::npos) << rmas;
  for (const auto status : {ReturnStatus::Received, ReturnStatus::Inspecting}) {
    // The check that follows expects a non-empty queue even with limit 0, so a limit of 0 does not
    // mean zero rows here.
    for (const int limit : {0, 1}) {
      const auto queue = from_rows<ReturnRecord>(
          [&](StoreSession& s, const auto& visit) { s.for_each_in_queue_row(status, limit, visit); });
      EXPECT_EQ(queue, from_records([&](StoreSession& s) { return s.list_returns_queue(status, limit); }));
      EXPECT_NE(queue, "[]") << "no return waits in the queue of the demo data";
    }
  }
}

TEST_F(ListRows, AnUnknownCodeInARowIsAStoreError) {
  // The planted reason is not a known code. Writing the list must throw a StoreError that names
  // the bad value; if nothing is thrown, ADD_FAILURE records it.
  sql("UPDATE returns SET reason = 'MISLAID' WHERE id = 2");
  try {
    from_rows(filter(std::nullopt, std::nullopt, std::nullopt, 100));
    ADD_FAILURE() << "a row with an unknown reason was written";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("MISLAID"), std::string::npos) << e.what();
  }
}

}  // namespace kestrix
