/*
 * Declares the PostgreSQL store session, which runs every statement on a borrowed connection
 * inside whatever transaction that connection holds. Lookups by key first reject text PostgreSQL
 * cannot store, then treat an id-shaped key as an id. Lists either read whole results or, for the
 * queue and RMA streams, read a cursor a page at a time. Each statistic is one prepared statement,
 * and the writing flag changes only the single-record lookups.
 */
#pragma once
#include "store/postgres/pg_connection.hpp"
#include "store/store.hpp"

namespace kestrix::postgres {

class PgSession final : public StoreSession {
 public:
  // A writing session locks every record it reads until its transaction ends, so the status an
  // action checks is still the status when it commits, whichever instance races it.
  PgSession(Connection& db, bool writing) : db_(db), lock_(writing ? " FOR NO KEY UPDATE" : "") {}

  std::optional<ReturnRecord> find_return(std::string_view key) override;
  std::optional<ReturnRecord> find_return_by_id(Id id) override;
  std::optional<RmaRecord> find_rma(std::string_view key) override;
  std::optional<RmaRecord> find_rma_of_return(Id return_id) override;
  std::optional<InspectionRecord> find_inspection(std::string_view key) override;
  std::optional<RefundRecord> find_refund(std::string_view key) override;
  std::optional<RefundRecord> find_refund_of_return(Id return_id) override;

  std::vector<ReturnRecord> list_returns(const ReturnFilter& filter) override;
  void for_each_return_row(const ReturnFilter& filter, const std::function<bool(const RowView&)>& visit) override;
  std::vector<ReturnRecord> list_returns_before_receipt(int limit) override;
  std::vector<ReturnRecord> list_returns_created_since(Millis since, int limit) override;
  // Texts of three or more code points are weighed by their trigrams' shares. A common trigram
  // tries the newest 20000 returns first, a rare one the trigram index, and otherwise the search
  // texts are read in slices, newest first. Shorter texts go straight to the slices.
  std::vector<ReturnRecord> search_returns(std::string_view text, int limit) override;
  std::vector<ReturnRecord> list_returns_queue(ReturnStatus status, int limit) override;
  std::vector<RmaRecord> list_rmas() override;
  // From a cursor, a page at a time (reads only: the cursor lives in the read's transaction).
  void for_each_rma_row(const std::function<bool(const RowView&)>& visit) override;
  // A zero or negative limit reads every row of the queue.
  void for_each_in_queue_row(ReturnStatus status, int limit, const std::function<bool(const RowView&)>& visit) override;
  std::vector<InspectionRecord> list_inspections(const InspectionFilter& filter) override;
  std::vector<RefundRecord> list_refunds(const RefundFilter& filter) override;

  // The history and the export (from a cursor): in pg_history.cpp.
  void for_each_audit_entry(Id return_id, const std::function<bool(const AuditRow&)>& visit) override;
  void for_each_processed_refund(Millis from, Millis until,
                                 const std::function<bool(const ProcessedRefundRow&)>& visit) override;
  ReturnStats return_stats(Millis day_start) override;
  RmaStats rma_stats() override;
  RefundStats refund_stats(Millis day_start) override;
  InspectionStats inspection_stats(Millis day_start) override;

  std::optional<Millis> earliest_active_rma_expiry() override;
  bool is_empty() override;
  void check_writable() override;

  std::int64_t next_sequence(std::string_view prefix, int year) override;
  Id insert_return(const ReturnRecord& r) override;
  void update_return(const ReturnRecord& r) override;
  Id insert_rma(const RmaRecord& r) override;
  void update_rma(const RmaRecord& r) override;
  Id insert_inspection(const InspectionRecord& r) override;
  Id insert_refund(const RefundRecord& r) override;
  void update_refund(const RefundRecord& r) override;
  // Expires at most at_most overdue active RMAs, earliest expiry first, and returns how many rows
  // changed.
  int expire_overdue_rmas(Millis now, int at_most) override;
  void append_audit(const AuditEntry& e) override;

 private:
  // Borrowed, so the connection must outlive the session.
  Connection& db_;
  // Holds " FOR NO KEY UPDATE" when writing, else it is empty; it is appended to each
  // single-record lookup.
  std::string lock_;
};

}  // namespace kestrix::postgres
