#pragma once
// What the workflow actions take, already checked for shape and limits by the api layer.
#include <optional>
#include <string>

#include "domain/caller.hpp"
#include "domain/record_input.hpp"
#include "domain/records.hpp"

namespace kestrix {

// A new return: the fields its request reads (fields::Step::Make in the return's table).
using NewReturn = ReturnRecord;

// An edit of a return (fields::Step::Edit): what is left out stays as it is.
using ReturnChanges = fields::Changes<ReturnRecord>;

// A request that makes a record for a return: the return's key (its id or RMA number) and the
// fields the request gave (Step::Make, or Step::Quick for the shorter way).
template <class Record>
struct ForReturn {
  std::string return_key;
  Record given;
};

using RmaIssue = ForReturn<RmaRecord>;
using NewInspection = ForReturn<InspectionRecord>;
using RefundApproval = ForReturn<RefundRecord>;

// The RMA's receipt fields (Step::Receive).
using Receipt = RmaRecord;

struct FullRefundApproval {
  std::string return_key;
  RefundRecord given;  // the approver (Step::Quick)
  bool include_shipping = false;
};

struct RefundDenial {
  std::string return_key;
  std::string reason;
};

struct Payment {
  RefundRecord given;  // who paid, how, and the transaction (Step::Pay)
  Text notes;          // added as a line to the refund's notes
};

struct RmaValidation {
  std::string rma_number;
  bool valid = false;
  RmaStatus status = RmaStatus::Active;
  Millis expires_at = 0;
  Text reason;
};

// When the action happens, what the request said and from whom, for the audit trail.
struct ActionContext {
  Millis now = 0;
  std::string body;  // the request's fields as read, compact JSON: bounded by the fields' limits
  Caller caller = {};
};

}  // namespace kestrix
