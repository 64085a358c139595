// The SQLite store on a real temporary file: migration, maintained counters, search.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "domain/workflow.hpp"
#include "seed/demo_seed.hpp"
#include "store/store.hpp"

namespace kestrix {

namespace {

// A customer return of `price` cents, as its request would give it.
NewReturn a_return(Cents price, Text customer_name = std::nullopt) {
  NewReturn in;
  in.type = ReturnType::Customer;
  in.reason = ReturnReason::Other;
  in.customer_name = std::move(customer_name);
  in.original_price = price;
  return in;
}

class TempDb : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kestrix-store-test-" + std::to_string(std::random_device{}()));
    path_ = (dir_ / "nested" / "returns.db").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::int64_t scalar(const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path_.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    std::int64_t v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
  }

  std::filesystem::path dir_;
  std::string path_;
};

}  // namespace

TEST_F(TempDb, CountersAgreeWithARecountAfterTheWholeWorkflow) {
  auto store = open_store("sqlite:" + path_, SyncMode::Normal);
  const Millis now = now_millis();
  ASSERT_EQ(seed_demo(*store, 150, now), 150);

  ReturnStats rs;
  RmaStats ms;
  RefundStats fs;
  InspectionStats is;
  store->read([&](StoreSession& s) {
    rs = s.return_stats(start_of_utc_day(now));
    ms = s.rma_stats();
    fs = s.refund_stats(start_of_utc_day(now));
    is = s.inspection_stats(start_of_utc_day(now));
  });
  EXPECT_EQ(rs.total_returns, scalar("SELECT count(*) FROM returns WHERE deleted = 0"));
  for (auto status : codes::all<ReturnStatus>()) {
    const std::string name(codes::name(status));
    EXPECT_EQ(rs.by_status[codes::index(status)],
              scalar("SELECT count(*) FROM returns WHERE deleted = 0 AND status = '" + name + "'"))
        << name;
  }
  for (auto reason : codes::all<ReturnReason>()) {
    const std::string name(codes::name(reason));
    EXPECT_EQ(rs.by_reason[codes::index(reason)],
              scalar("SELECT count(*) FROM returns WHERE deleted = 0 AND reason = '" + name + "'"))
        << name;
  }
  EXPECT_EQ(rs.total_refunded, scalar("SELECT total(net_refund) FROM refunds WHERE status = 'PROCESSED'"));
  EXPECT_EQ(rs.total_restocking_fees, scalar("SELECT total(restocking_fee) FROM refunds WHERE status = 'PROCESSED'"));
  EXPECT_EQ(ms.total_issued, scalar("SELECT count(*) FROM rmas"));
  EXPECT_EQ(ms.active, scalar("SELECT count(*) FROM rmas WHERE status = 'ACTIVE'"));
  EXPECT_EQ(fs.pending_amount, scalar("SELECT total(net_refund) FROM refunds WHERE status = 'APPROVED'"));
  EXPECT_EQ(fs.total_refunds, scalar("SELECT count(*) FROM refunds WHERE status = 'PROCESSED'"));
  EXPECT_EQ(is.total_inspections, scalar("SELECT count(*) FROM inspections"));
  for (auto grade : codes::all<Grade>()) {
    const std::string name(codes::name(grade));
    EXPECT_EQ(is.by_grade[codes::index(grade)], scalar("SELECT count(*) FROM inspections WHERE grade = '" + name + "'"))
        << name;
  }
  ASSERT_TRUE(rs.avg_processing_days);
  const double recount =
      static_cast<double>(scalar("SELECT CAST(avg(f.processed_at - r.created_at) AS INTEGER) FROM refunds f JOIN "
                                 "returns r ON r.id = f.return_id WHERE f.status = 'PROCESSED'")) /
      MILLIS_PER_DAY;
  EXPECT_NEAR(*rs.avg_processing_days, recount, 0.001);
  EXPECT_GT(scalar("SELECT count(*) FROM audit"), 150);
}

TEST_F(TempDb, AnUnknownCodeInARowIsAStoreErrorNotADefault) {
  auto store = open_store("sqlite:" + path_, SyncMode::Normal);
  ASSERT_EQ(seed_demo(*store, 5, now_millis()), 5);
  ASSERT_EQ(scalar("UPDATE returns SET status = 'MISLAID' WHERE id = 1 RETURNING id"), 1);
  store->read([&](StoreSession& s) {
    try {
      s.find_return("1");
      ADD_FAILURE() << "a row with an unknown status was read";
    } catch (const StoreError& e) {
      EXPECT_NE(std::string(e.what()).find("MISLAID"), std::string::npos) << e.what();
    }
  });
}

TEST_F(TempDb, SchemaIsVersionedAndReopenKeepsData) {
  {
    auto store = open_store("sqlite:" + path_, SyncMode::Full);
    Workflow wf(*store, Policy{});
    ASSERT_TRUE(wf.create_return(a_return(1000), {now_millis(), "{}"}));
  }
  EXPECT_EQ(scalar("PRAGMA user_version"), 5);
  // A database from before the RMA list's index gains it on the next start.
  scalar("DROP INDEX rmas_newest_first");
  scalar("PRAGMA user_version = 2");
  {
    auto store = open_store("sqlite:" + path_, SyncMode::Full);
    std::int64_t total = 0;
    store->read([&](StoreSession& s) { total = s.return_stats(0).total_returns; });
    EXPECT_EQ(total, 1);
  }
  EXPECT_EQ(scalar("PRAGMA user_version"), 5);
  EXPECT_EQ(scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'rmas_newest_first'"), 1);
  EXPECT_EQ(scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'audit_by_return'"), 1);
  scalar("PRAGMA user_version = 99");
  EXPECT_THROW(open_store("sqlite:" + path_, SyncMode::Full), StoreError);
}

// Writes from many threads are committed in groups; each must still succeed or fail alone.
TEST_F(TempDb, ConcurrentWritesEachSucceedOrFailAlone) {
  auto store = open_store("sqlite:" + path_, SyncMode::Full);
  Workflow wf(*store, Policy{});
  constexpr int THREADS = 8, ROUNDS = 30;
  std::atomic<int> created{0}, refused{0}, thrown{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < ROUNDS; ++i) {
        const NewReturn in = a_return(1000 + i, std::string("Kept"));
        switch ((t + i) % 3) {
          case 0:
            if (wf.create_return(in, {now_millis(), "{}"})) ++created;
            break;
          case 1: {
            // Writes a row, then reports an error: the row must not survive.
            auto outcome = store->write([&](StoreSession& s) -> Status {
              ReturnRecord r;
              r.rma_number = "REFUSED-" + std::to_string(t) + "-" + std::to_string(i);
              r.status = ReturnStatus::Requested;
              r.type = ReturnType::Customer;
              r.reason = ReturnReason::Other;
              r.customer_name = "Vanishes";
              s.insert_return(r);
              return conflict("refused on purpose");
            });
            if (outcome) ++refused;
            break;
          }
          default:
            try {
              store->write([&](StoreSession& s) -> Status {
                s.next_sequence("RMA", 1000 + t);
                throw std::runtime_error("thrown on purpose");
              });
            } catch (const std::runtime_error&) {
              ++thrown;
            }
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(created + refused + thrown, THREADS * ROUNDS);
  EXPECT_EQ(refused, thrown);  // each thread walks the three kinds in turn
  EXPECT_EQ(scalar("SELECT count(*) FROM returns WHERE customer_name = 'Kept'"), created.load());
  EXPECT_EQ(scalar("SELECT count(*) FROM returns WHERE customer_name = 'Vanishes'"), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM sequences WHERE year < 1100"), 0);
  EXPECT_EQ(scalar("SELECT count(DISTINCT rma_number) FROM returns"), created.load());
  EXPECT_EQ(scalar("SELECT count(*) FROM audit"), created.load());
  EXPECT_EQ(scalar("SELECT value FROM counters WHERE name = 'returns'"), created.load());
}

TEST_F(TempDb, AuditTrailIsAppendOnly) {
  auto store = open_store("sqlite:" + path_, SyncMode::Full);
  Workflow wf(*store, Policy{});
  ASSERT_TRUE(wf.create_return(a_return(1000), {now_millis(), "{}"}));
  EXPECT_EQ(scalar("SELECT count(*) FROM audit"), 1);
  scalar("DELETE FROM audit");
  scalar("UPDATE audit SET actor = 'someone else'");
  EXPECT_EQ(scalar("SELECT count(*) FROM audit WHERE actor = 'system'"), 1);
}

TEST_F(TempDb, AuditTrailNamesTheDeskOrNullWithoutOne) {
  auto store = open_store("sqlite:" + path_, SyncMode::Full);
  Workflow wf(*store, Policy{});
  const NewReturn in = a_return(1000);
  ASSERT_TRUE(wf.create_return(in, {now_millis(), "{}", {"desk-07"}}));
  ASSERT_TRUE(wf.create_return(in, {now_millis(), "{}", {""}}));
  EXPECT_EQ(scalar("SELECT count(*) FROM audit WHERE desk = 'desk-07'"), 1);
  EXPECT_EQ(scalar("SELECT count(*) FROM audit WHERE desk IS NULL"), 1);
}

// A file made before desks were recorded gains the column and keeps its trail.
TEST_F(TempDb, FirstSchemaVersionGainsTheDeskColumn) {
  {
    auto store = open_store("sqlite:" + path_, SyncMode::Full);
    Workflow wf(*store, Policy{});
    ASSERT_TRUE(wf.create_return(a_return(1000), {now_millis(), "{}"}));
  }
  // Put the file back to the first version's shape: the audit table without its desk column.
  scalar("DROP TRIGGER audit_no_update");
  scalar("DROP TRIGGER audit_no_delete");
  scalar("ALTER TABLE audit DROP COLUMN desk");
  scalar("CREATE TRIGGER audit_no_update BEFORE UPDATE ON audit BEGIN SELECT RAISE(ABORT, 'append-only'); END");
  scalar("PRAGMA user_version = 1");
  ASSERT_EQ(scalar("SELECT count(*) FROM pragma_table_info('audit') WHERE name = 'desk'"), 0);

  auto store = open_store("sqlite:" + path_, SyncMode::Full);
  EXPECT_EQ(scalar("PRAGMA user_version"), 5);
  EXPECT_EQ(scalar("SELECT count(*) FROM audit WHERE desk IS NULL"), 1);
  Workflow wf(*store, Policy{});
  ASSERT_TRUE(wf.create_return(a_return(1000),
                               {now_millis(), "{}", {"desk-02", "AB:CD", "1F", "192.0.2.7"}}));
  EXPECT_EQ(scalar("SELECT count(*) FROM audit WHERE desk = 'desk-02'"), 1);
  EXPECT_EQ(scalar("SELECT count(*) FROM audit WHERE desk = 'desk-02' AND desk_issuer = 'AB:CD' AND desk_serial = '1F' "
                   "AND address = '192.0.2.7'"),
            1);
  EXPECT_EQ(scalar("SELECT count(*) FROM audit WHERE desk IS NULL AND desk_issuer IS NULL AND address IS NULL"), 1);
}

TEST_F(TempDb, SearchFindsAnyPartOfTheSearchableTextsIgnoringCase) {
  auto store = open_store("sqlite:" + path_, SyncMode::Normal);
  Workflow wf(*store, Policy{});
  NewReturn in = a_return(1000, std::string("Ünal Okafor"));
  in.customer_email = std::string("u.okafor@example.com");
  in.order_id = std::string("ORD-77812");
  auto made = wf.create_return(in, {now_millis(), "{}"});
  ASSERT_TRUE(made);
  in.customer_name = std::string("Someone Else");
  in.customer_email = std::nullopt;
  in.order_id = std::nullopt;
  ASSERT_TRUE(wf.create_return(in, {now_millis(), "{}"}));
  const std::pair<const char*, std::size_t> cases[] = {
      {"okafor", 1}, {"OKAF", 1}, {"77812", 1}, {"example.com", 1}, {"ka", 1}, {"Ün", 1}, {"ÜNAL", 1},
      {"RMA-", 2},   {"zz", 0},   {"nobody", 0}, {"\"", 0},          {"*", 0}};
  store->read([&](StoreSession& s) {
    for (const auto& [q, n] : cases) EXPECT_EQ(s.search_returns(q, 100).size(), n) << q;
  });
}

}  // namespace kestrix

namespace kestrix {

TEST_F(TempDb, OverdueRmasAreExpiredBeforeAnyAnswer) {
  auto store = open_store("sqlite:" + path_, SyncMode::Normal);
  Workflow wf(*store, Policy{30, std::nullopt});
  const Millis t0 = now_millis();
  auto made = wf.create_return(a_return(1000), {t0, "{}"});
  ASSERT_TRUE(made);
  const Millis later = t0 + 30 * MILLIS_PER_DAY + 1;

  std::optional<RmaRecord> rma;
  wf.read(t0 + 29 * MILLIS_PER_DAY, [&](StoreSession& s) { rma = s.find_rma(made->rma_number); });
  EXPECT_EQ(rma->status, RmaStatus::Active);
  wf.read(later, [&](StoreSession& s) { rma = s.find_rma(made->rma_number); });
  EXPECT_EQ(rma->status, RmaStatus::Expired);

  Receipt by_dana;
  by_dana.received_by = std::string("Dana");
  auto receipt = wf.receive(made->rma_number, by_dana, {later, "{}"});
  ASSERT_FALSE(receipt);
  EXPECT_EQ(receipt.error().kind, ErrorKind::Conflict);
  EXPECT_EQ(receipt.error().message, "RMA " + made->rma_number + " is EXPIRED; only an ACTIVE RMA can be received");
  EXPECT_FALSE(wf.validate(made->rma_number, later)->valid);
}


// A backlog of overdue RMAs (a database brought over from an older site, a service stopped for
// weeks) is expired batch by batch, by a read as by an action, and the counters follow.
TEST_F(TempDb, ABacklogOfOverdueRmasIsExpiredInBatches) {
  auto store = open_store("sqlite:" + path_, SyncMode::Normal);
  Workflow wf(*store, Policy{30, std::nullopt});
  const Millis t0 = now_millis();
  auto make = [&](int n, Millis at) {
    std::vector<std::string> numbers;
    for (int i = 0; i < n; ++i) {
      auto made = wf.create_return(a_return(1000), {at, "{}"});
      EXPECT_TRUE(made);
      numbers.push_back(made->rma_number);
    }
    return numbers;
  };
  const auto first = make(2 * Workflow::expiry_batch + 7, t0);
  const auto second = make(Workflow::expiry_batch + 3, t0 + 5 * MILLIS_PER_DAY);
  auto active_counted = [&] {
    std::int64_t active = -1;
    store->read([&](StoreSession& s) { active = s.rma_stats().active; });
    EXPECT_EQ(active, scalar("SELECT count(*) FROM rmas WHERE status = 'ACTIVE'"));
    return active;
  };

  // A read after the first lot's expiry: every one of them expired, none of the second.
  std::optional<RmaRecord> last_of_first;
  wf.read(t0 + 30 * MILLIS_PER_DAY + 1, [&](StoreSession& s) { last_of_first = s.find_rma(first.back()); });
  EXPECT_EQ(last_of_first->status, RmaStatus::Expired);
  EXPECT_EQ(scalar("SELECT count(*) FROM rmas WHERE status = 'EXPIRED'"), static_cast<std::int64_t>(first.size()));
  EXPECT_EQ(active_counted(), static_cast<std::int64_t>(second.size()));

  // An action after the second lot's expiry meets its RMA expired, though it is the last of
  // more than a batch.
  const Millis later = t0 + 35 * MILLIS_PER_DAY + 1;
  Receipt by_dana;
  by_dana.received_by = std::string("Dana");
  auto receipt = wf.receive(second.back(), by_dana, {later, "{}"});
  ASSERT_FALSE(receipt);
  EXPECT_EQ(receipt.error().kind, ErrorKind::Conflict);
  EXPECT_EQ(active_counted(), 0);
}

}  // namespace kestrix
