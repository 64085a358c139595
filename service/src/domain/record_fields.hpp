/*
 * Specialises fields::Table for the four records, naming each one's database table and a tuple of
 * Field descriptors built by key, fixed and updated, then narrowed by read, required, email,
 * one_of and asked_as. The tuple's order is the order of the JSON answer and of every column list,
 * so moving an entry reorders both. Fields without read are filled by the service alone, and Fixed
 * fields are left out of UPDATE statements. Two static_asserts at the end check every table when
 * this header is compiled.
 */
#pragma once
// Each record's fields, said once. A field added here appears in the JSON answers, in both
// databases' row readers and in their INSERT (and, when Updated, UPDATE) statements; only the
// schema migrations name columns on their own. Marked `read`, it is also taken from the body of
// the requests named, checked as its kind and limit say.
#include "domain/field_table.hpp"
#include "domain/records.hpp"

namespace kestrix::fields {

template <>
struct Table<ReturnRecord> {
  using R = ReturnRecord;
  static constexpr std::string_view table = "returns";
  // status is Updated and read only by Edit, so a request that makes a return cannot set it.
  // rmaNumber, refundAmount, restockingFee, conditionOnReturn and the instants carry no read, so
  // no request body can give them.
  static constexpr auto all = std::make_tuple(
      key(&R::id),
      fixed<Kind::Text>(&R::rma_number, "rmaNumber", "rma_number"),
      updated<Kind::Code>(&R::status, "status", "status").read(Step::Edit),
      fixed<Kind::Code>(&R::type, "type", "type").read(Step::Make).required(),
      fixed<Kind::Code>(&R::reason, "reason", "reason").read(Step::Make).required(),
      updated<Kind::Text>(&R::reason_details, "reasonDetails", "reason_details").read(Step::Make | Step::Edit, NOTES_LIMIT),
      updated<Kind::Text>(&R::customer_name, "customerName", "customer_name").read(Step::Make | Step::Edit, NAME_LIMIT),
      updated<Kind::Text>(&R::customer_email, "customerEmail", "customer_email").read(Step::Make | Step::Edit).email(),
      updated<Kind::Text>(&R::order_id, "orderId", "order_id").read(Step::Make | Step::Edit, SHORT_TEXT_LIMIT),
      fixed<Kind::Money>(&R::original_price, "originalPrice", "original_price").read(Step::Make).required(),
      fixed<Kind::Money>(&R::shipping_cost, "shippingCost", "shipping_cost").read(Step::Make),
      updated<Kind::Money>(&R::refund_amount, "refundAmount", "refund_amount"),
      updated<Kind::Money>(&R::restocking_fee, "restockingFee", "restocking_fee"),
      updated<Kind::Text>(&R::condition_on_return, "conditionOnReturn", "condition_on_return"),
      updated<Kind::Text>(&R::return_tracking_number, "returnTrackingNumber", "return_tracking_number")
          .read(Step::Edit, SHORT_TEXT_LIMIT),
      updated<Kind::Text>(&R::return_carrier, "returnCarrier", "return_carrier").read(Step::Edit, SHORT_TEXT_LIMIT),
      updated<Kind::Text>(&R::notes, "notes", "notes").read(Step::Make | Step::Edit, NOTES_LIMIT),
      fixed<Kind::Instant>(&R::created_at, "createdAt", "created_at"),
      updated<Kind::Instant>(&R::updated_at, "updatedAt", "updated_at"),
      updated<Kind::Instant>(&R::received_at, "receivedAt", "received_at"),
      updated<Kind::Instant>(&R::inspected_at, "inspectedAt", "inspected_at"),
      updated<Kind::FlagIfSet>(&R::deleted, "deleted", "deleted"));
};

template <>
struct Table<RmaRecord> {
  using R = RmaRecord;
  static constexpr std::string_view table = "rmas";
  // No request reads carrier; codes::carrier_code_for exists to turn a return's free-text carrier
  // into this code. receivedBy, returnLocation and receiptNotes are Updated and read only by
  // Receive, because they are filled in after the RMA is made. In that request's body, receipt
  // notes come as "notes", while answers still write receiptNotes.
  static constexpr auto all = std::make_tuple(
      key(&R::id),
      fixed<Kind::Count>(&R::return_id, "returnId", "return_id"),
      fixed<Kind::Text>(&R::rma_number, "rmaNumber", "rma_number"),
      updated<Kind::Code>(&R::status, "status", "status"),
      fixed<Kind::Instant>(&R::authorized_at, "authorizedAt", "authorized_at"),
      fixed<Kind::Text>(&R::authorized_by, "authorizedBy", "authorized_by").read(Step::Make, NAME_LIMIT).required(),
      updated<Kind::Instant>(&R::expires_at, "expiresAt", "expires_at"),
      updated<Kind::Code>(&R::carrier, "carrier", "carrier"),
      updated<Kind::Text>(&R::return_tracking_number, "returnTrackingNumber", "return_tracking_number"),
      fixed<Kind::Text>(&R::return_instructions, "returnInstructions", "return_instructions").read(Step::Make, NOTES_LIMIT),
      fixed<Kind::Text>(&R::special_handling, "specialHandling", "special_handling").read(Step::Make, NOTES_LIMIT),
      updated<Kind::Instant>(&R::received_at, "receivedAt", "received_at"),
      updated<Kind::Text>(&R::received_by, "receivedBy", "received_by").read(Step::Receive, NAME_LIMIT).required(),
      updated<Kind::Text>(&R::return_location, "returnLocation", "return_location").read(Step::Receive, SHORT_TEXT_LIMIT),
      updated<Kind::Text>(&R::receipt_notes, "receiptNotes", "receipt_notes")
          .read(Step::Receive, NOTES_LIMIT)
          .asked_as("notes"),
      updated<Kind::Text>(&R::cancel_reason, "cancelReason", "cancel_reason"));
};

template <>
struct Table<InspectionRecord> {
  using R = InspectionRecord;
  static constexpr std::string_view table = "inspections";
  // Every inspection field is Fixed, so an update statement writes none of them. Make and Quick
  // both read inspectedBy, grade and notes. Only the full inspection reads the four flags and the
  // recommended disposition, so a quick request gives no disposition; codes::disposition_for_grade
  // maps the grade to one.
  static constexpr auto all = std::make_tuple(
      key(&R::id),
      fixed<Kind::Count>(&R::return_id, "returnId", "return_id"),
      fixed<Kind::Text>(&R::inspection_id, "inspectionId", "inspection_id"),
      fixed<Kind::Text>(&R::rma_number, "rmaNumber", "rma_number"),
      fixed<Kind::Text>(&R::inspected_by, "inspectedBy", "inspected_by").read(Step::Make | Step::Quick, NAME_LIMIT).required(),
      fixed<Kind::Instant>(&R::inspected_at, "inspectedAt", "inspected_at"),
      fixed<Kind::Code>(&R::grade, "grade", "grade").read(Step::Make | Step::Quick).required(),
      fixed<Kind::Flag>(&R::is_functional, "isFunctional", "is_functional").read(Step::Make).required(),
      fixed<Kind::Flag>(&R::has_original_packaging, "hasOriginalPackaging", "has_original_packaging")
          .read(Step::Make)
          .required(),
      fixed<Kind::Flag>(&R::has_all_accessories, "hasAllAccessories", "has_all_accessories").read(Step::Make).required(),
      fixed<Kind::Flag>(&R::has_physical_damage, "hasPhysicalDamage", "has_physical_damage").read(Step::Make).required(),
      fixed<Kind::Text>(&R::damage_description, "damageDescription", "damage_description").read(Step::Make, NOTES_LIMIT),
      fixed<Kind::Code>(&R::recommended_disposition, "recommendedDisposition", "recommended_disposition")
          .read(Step::Make)
          .required(),
      fixed<Kind::Text>(&R::notes, "notes", "notes").read(Step::Make | Step::Quick, NOTES_LIMIT));
};

template <>
struct Table<RefundRecord> {
  using R = RefundRecord;
  static constexpr std::string_view table = "refunds";
  // approvedBy is read by Make and by the shorter Quick request, while refundType and the amounts
  // are read by Make only. originalAmount and netRefund are read by no request. The Pay step fills
  // processedBy, refundMethod and transactionId, so they are Updated. refundMethod must be one of
  // codes::REFUND_METHODS and is stored as that text, not as a code.
  static constexpr auto all = std::make_tuple(
      key(&R::id),
      fixed<Kind::Count>(&R::return_id, "returnId", "return_id"),
      fixed<Kind::Text>(&R::refund_id, "refundId", "refund_id"),
      fixed<Kind::Text>(&R::rma_number, "rmaNumber", "rma_number"),
      updated<Kind::Code>(&R::status, "status", "status"),
      fixed<Kind::Code>(&R::refund_type, "refundType", "refund_type").read(Step::Make).required(),
      fixed<Kind::Instant>(&R::created_at, "createdAt", "created_at"),
      fixed<Kind::Money>(&R::original_amount, "originalAmount", "original_amount"),
      fixed<Kind::Money>(&R::refund_amount, "refundAmount", "refund_amount").read(Step::Make).required(),
      fixed<Kind::Money>(&R::restocking_fee, "restockingFee", "restocking_fee").read(Step::Make),
      fixed<Kind::Money>(&R::shipping_refund, "shippingRefund", "shipping_refund").read(Step::Make),
      fixed<Kind::Money>(&R::net_refund, "netRefund", "net_refund"),
      fixed<Kind::Text>(&R::approved_by, "approvedBy", "approved_by").read(Step::Make | Step::Quick, NAME_LIMIT).required(),
      fixed<Kind::Instant>(&R::approved_at, "approvedAt", "approved_at"),
      updated<Kind::Text>(&R::processed_by, "processedBy", "processed_by").read(Step::Pay, NAME_LIMIT).required(),
      updated<Kind::Instant>(&R::processed_at, "processedAt", "processed_at"),
      updated<Kind::Text>(&R::refund_method, "refundMethod", "refund_method").read(Step::Pay).one_of(codes::REFUND_METHODS),
      updated<Kind::Text>(&R::transaction_id, "transactionId", "transaction_id").read(Step::Pay, SHORT_TEXT_LIMIT),
      updated<Kind::Text>(&R::notes, "notes", "notes").read(Step::Make, NOTES_LIMIT));
};

// key() gives every record the wire name and column "id", so no other field may use either. An
// empty column, as answer() makes, is never compared.
static_assert(names_are_unique<ReturnRecord>() && names_are_unique<RmaRecord>() &&
                  names_are_unique<InspectionRecord>() && names_are_unique<RefundRecord>(),
              "a wire name or a column stands twice in one record");
// A field marked read must be Text, Code, Money or Flag, so marking createdAt read fails here. Two
// fields may share an asked name only if no step reads both. RMA receiptNotes, asked as "notes",
// passes because no other Receive field is asked "notes".
static_assert(inputs_are_readable<ReturnRecord>() && inputs_are_readable<RmaRecord>() &&
                  inputs_are_readable<InspectionRecord>() && inputs_are_readable<RefundRecord>(),
              "a request reads a field it cannot give, or two fields under one name");

}  // namespace kestrix::fields
