#pragma once
// Shared by the workflow_*.cpp files only.
#include "domain/workflow.hpp"

namespace kestrix {

// Whether an ACTIVE RMA is overdue, as this transaction sees the database now.
inline bool overdue_left(StoreSession& s, Millis now) {
  auto next = s.earliest_active_rma_expiry();
  return next && *next <= now;
}

template <class T, class Fn>
Result<T> Workflow::act(const ActionContext& ctx, Fn&& fn) {
  std::optional<T> out;
  for (;;) {
    bool backlog = false;
    Status failed = store_.write([&](StoreSession& s) -> Status {
      // A full batch may leave more overdue, and so may another instance's batch not yet
      // committed (its rows were skipped here): the action waits until all are expired, so it
      // never meets an RMA that should have expired as ACTIVE.
      backlog = s.expire_overdue_rmas(ctx.now, expiry_batch) == expiry_batch || overdue_left(s, ctx.now);
      if (backlog) return std::nullopt;
      return fn(s, out);
    });
    if (failed) return *failed;
    if (!backlog) return std::move(*out);
    expire_backlog(ctx.now);
  }
}

inline void audit(StoreSession& s, const ActionContext& ctx, std::string action, std::optional<Id> return_id,
                  std::string records, std::string actor) {
  s.append_audit({ctx.now, std::move(action), return_id, std::move(records), std::move(actor), ctx.body, ctx.caller});
}

inline Error return_not_found(const std::string& key) { return not_found("Return " + key + " not found"); }
inline Error rma_not_found(const std::string& key) { return not_found("RMA " + key + " not found"); }
inline Error refund_not_found(const std::string& key) { return not_found("Refund " + key + " not found"); }

// Adds a line to free-text notes, keeping what was there.
inline Text with_line(const Text& notes, const std::string& line) {
  if (!notes || notes->empty()) return line;
  return *notes + "\n" + line;
}

}  // namespace kestrix
