#pragma once
// What the workflow actions take, already checked for shape and limits by the api layer.
#include <optional>
#include <string>

#include "domain/caller.hpp"
#include "domain/records.hpp"

namespace kestrix {

struct NewReturn {
  ReturnType type = ReturnType::Customer;
  ReturnReason reason = ReturnReason::Other;
  Text customer_name, customer_email, order_id, reason_details, notes;
  Cents original_price = 0;
  Cents shipping_cost = 0;
};

// Each member: absent = leave as is; present with nothing = clear the field.
struct ReturnChanges {
  std::optional<Text> customer_name, customer_email, order_id, reason_details, notes, return_carrier,
      return_tracking_number;
  std::optional<ReturnStatus> status;
};

struct RmaIssue {
  std::string return_key;
  std::string authorized_by;
  Text return_instructions, special_handling;
};

struct Receipt {
  std::string received_by;
  Text return_location, notes;
};

struct NewInspection {
  std::string return_key;
  std::string inspected_by;
  Grade grade = Grade::A;
  bool is_functional = false, has_original_packaging = false, has_all_accessories = false,
       has_physical_damage = false;
  Text damage_description;
  Disposition recommended_disposition = Disposition::Restock;
  Text notes;
};

struct RefundApproval {
  std::string return_key;
  RefundType refund_type = RefundType::Full;
  Cents refund_amount = 0, restocking_fee = 0, shipping_refund = 0;
  std::string approved_by;
  Text notes;
};

struct FullRefundApproval {
  std::string return_key;
  std::string approved_by;
  bool include_shipping = false;
};

struct RefundDenial {
  std::string return_key;
  std::string reason;
};

struct Payment {
  std::string processed_by;
  Text refund_method, transaction_id, notes;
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
  std::string body;
  Caller caller = {};
};

}  // namespace kestrix
