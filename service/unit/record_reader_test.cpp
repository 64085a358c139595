#include <gtest/gtest.h>

#include "api/record_reader.hpp"

namespace kestrix::api {

namespace {

using fields::Step;

std::string refusal(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const http::InputError& e) {
    return e.what();
  }
  return "(accepted)";
}

}  // namespace

// A receipt is read under the request's own names into the RMA's fields; the answer's name for
// the notes is not one the request knows.
TEST(RecordReader, ReadsAStepsFieldsUnderTheirRequestNames) {
  const Body b(R"({"receivedBy":"Dana","returnLocation":"Dock 2","notes":"Seal broken"})");
  only_fields<RmaRecord>(b, Step::Receive);
  const auto rma = read_record<RmaRecord>(b, Step::Receive);
  EXPECT_EQ(rma.received_by, "Dana");
  EXPECT_EQ(rma.return_location, "Dock 2");
  EXPECT_EQ(rma.receipt_notes, "Seal broken");
  EXPECT_EQ(refusal([] { only_fields<RmaRecord>(Body(R"({"receivedBy":"Dana","receiptNotes":"x"})"), Step::Receive); }),
            "Unknown field: receiptNotes");
}

// Each step reads only its own fields, with the kind, limit and need the table gives them.
TEST(RecordReader, RefusesAsTheFieldTableSays) {
  const struct {
    std::string body;
    fields::Steps step;
    std::string message;
  } cases[] = {
      {R"({"type":"CUSTOMER_RETURN","reason":"OTHER"})", Step::Make, "originalPrice is required"},
      {R"({"type":"CUSTOMER_RETURN","reason":"OTHER","originalPrice":1,"customerEmail":"nobody"})", Step::Make,
       "customerEmail is not a valid e-mail address"},
      {R"({"type":"CUSTOMER_RETURN","reason":"OTHER","originalPrice":1,"orderId":")" + std::string(201, 'x') + R"("})",
       Step::Make, "orderId is longer than 200 characters"},
      {R"({"type":"RETURNED","reason":"OTHER","originalPrice":1})", Step::Make,
       "type must be one of: CUSTOMER_RETURN, SUPPLIER_RETURN, INTERNAL_RETURN"},
      {R"({"type":"CUSTOMER_RETURN","reason":"OTHER","originalPrice":1,"returnCarrier":"UPS"})", Step::Make,
       "Unknown field: returnCarrier"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(refusal([&] {
                const Body b(c.body);
                only_fields<ReturnRecord>(b, c.step);
                read_record<ReturnRecord>(b, c.step);
              }),
              c.message)
        << c.body;
}

// An edit names some fields: null clears a text, what is left out stays, and only those fields
// reach the stored record.
TEST(RecordReader, AnEditChangesOnlyTheFieldsItNames) {
  const auto changes = read_changes<ReturnRecord>(Body(R"({"notes":null,"orderId":"ORD-2"})"));
  EXPECT_TRUE(changes.gives(&ReturnRecord::notes));
  EXPECT_TRUE(changes.gives(&ReturnRecord::order_id));
  EXPECT_FALSE(changes.gives(&ReturnRecord::customer_name));
  ReturnRecord stored;
  stored.notes = "old";
  stored.order_id = "ORD-1";
  stored.customer_name = "Ann";
  changes.apply_to(stored);
  EXPECT_EQ(stored.notes, std::nullopt);
  EXPECT_EQ(stored.order_id, "ORD-2");
  EXPECT_EQ(stored.customer_name, "Ann");
  EXPECT_EQ(refusal([] { read_changes<ReturnRecord>(Body(R"({"status":null})")); }), "status is required");
}

// The workflow takes a step's fields from the request's record; an optional the request left
// out keeps the value the workflow chose for it.
TEST(RecordInput, TakesAStepsFieldsAndKeepsChosenDefaults) {
  RmaRecord given;
  given.authorized_by = "Lead";
  given.special_handling = "Heavy";
  given.received_by = "not read when issuing";
  RmaRecord rma;
  rma.return_instructions = "Pack the item securely";
  fields::take(Step::Make, given, rma);
  EXPECT_EQ(rma.authorized_by, "Lead");
  EXPECT_EQ(rma.special_handling, "Heavy");
  EXPECT_EQ(rma.return_instructions, "Pack the item securely");
  EXPECT_EQ(rma.received_by, std::nullopt);
}

}  // namespace kestrix::api
