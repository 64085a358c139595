#pragma once
// The returns workflow: every action checks the record's status inside its own transaction.
// Both the HTTP endpoints and the demo seeding drive these same operations.
#include <functional>
#include <optional>

#include "domain/errors.hpp"
#include "domain/requests.hpp"
#include "store/store.hpp"

namespace kestrix {

inline constexpr int DEFAULT_RMA_DAYS = 30;

struct Policy {
  int rma_days = DEFAULT_RMA_DAYS;
  // Returns priced above this wait in REQUESTED for a person to issue their RMA.
  std::optional<Cents> review_above;
};

class Workflow {
 public:
  Workflow(Store& store, Policy policy) : store_(store), policy_(policy) {}

  Result<ReturnRecord> create_return(const NewReturn& in, const ActionContext& ctx);
  Result<ReturnRecord> update_return(const std::string& key, const ReturnChanges& in, const ActionContext& ctx);
  Result<ReturnRecord> delete_return(const std::string& key, const ActionContext& ctx);

  Result<RmaRecord> issue_rma(const RmaIssue& in, const ActionContext& ctx);
  Result<RmaRecord> receive(const std::string& rma_key, const Receipt& in, const ActionContext& ctx);
  Result<RmaRecord> extend(const std::string& rma_key, int days, const ActionContext& ctx);
  Result<RmaRecord> cancel(const std::string& rma_key, const std::string& reason, const ActionContext& ctx);
  Result<RmaValidation> validate(const std::string& rma_key, Millis now);

  Result<InspectionRecord> inspect(const NewInspection& in, const ActionContext& ctx);
  // Keeps what a quick inspection gives (Step::Quick) and decides the rest from the grade.
  static NewInspection quick_inspection(const NewInspection& quick);

  Result<RefundRecord> approve(const RefundApproval& in, const ActionContext& ctx);
  Result<RefundRecord> approve_full(const FullRefundApproval& in, const ActionContext& ctx);
  Result<RefundRecord> deny(const RefundDenial& in, const ActionContext& ctx);
  Result<RefundRecord> process(const std::string& refund_key, const Payment& in, const ActionContext& ctx);

  // Reads see no overdue RMA as ACTIVE: those are marked EXPIRED first.
  void read(Millis now, const std::function<void(StoreSession&)>& fn);

  // How many overdue RMAs one statement marks EXPIRED. A backlog (a database imported from an
  // older site, a service stopped for weeks) is worked off in transactions of this size.
  static constexpr int expiry_batch = 2000;

  const Policy& policy() const { return policy_; }

 private:
  // Marks every overdue RMA EXPIRED, one committed batch after another, so that what is done
  // stays done even when a later batch fails.
  void expire_backlog(Millis now);

  // Runs one action in one transaction; `fn` fills `out` or reports why not.
  template <class T, class Fn>
  Result<T> act(const ActionContext& ctx, Fn&& fn);

  Store& store_;
  Policy policy_;
};

}  // namespace kestrix
