#pragma once
// Shared by the workflow_*.cpp files only.
#include "domain/workflow.hpp"

namespace kestrix {

// Whether an ACTIVE RMA is overdue, as this transaction sees the database now.
inline bool overdue_left(StoreSession& s, Millis now) {
  auto next = s.earliest_active_rma_expiry();
  return next && *next <= now;
}

// Whether more expiry work is left after a batch that expired `expired` RMAs. A full batch may
// leave more, and so may another instance's batch not yet committed (its rows were skipped
// here). A batch that expired nothing ends the work whatever the check says: the check and the
// batch then disagree about some row, and asking again would never end.
inline bool backlog_after(int expired, StoreSession& s, Millis now) {
  if (expired == 0) return false;
  return expired == Workflow::expiry_batch || overdue_left(s, now);
}

template <class T, class Fn>
Result<T> Workflow::act(const ActionContext& ctx, Fn&& fn) {
  std::optional<T> out;
  for (;;) {
    bool backlog = false;
    Status failed = store_.write([&](StoreSession& s) -> Status {
      // The action waits until every overdue RMA is expired, so it never meets one that should
      // have expired as ACTIVE.
      backlog = backlog_after(s.expire_overdue_rmas(ctx.now, expiry_batch), s, ctx.now);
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
