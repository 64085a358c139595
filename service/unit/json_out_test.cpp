#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "api/json_out.hpp"
#include "http/errors.hpp"

namespace kestrix {

namespace {

// Every control character, in a text long enough for the writer's block copy.
std::string text_with_every_control_character() {
  std::string text = "a customer note of some length: ";
  for (char c = 1; c < 0x20; ++c) text += c;
  return text + " and its end";
}

void expect_json_text(const std::string& json, const char* member, const std::string& text) {
  for (unsigned char c : json) ASSERT_GE(c, 0x20) << "a raw control character in " << json;
  rapidjson::Document doc;
  doc.Parse(json.data(), json.size());
  ASSERT_FALSE(doc.HasParseError()) << json;
  EXPECT_EQ(std::string(doc[member].GetString(), doc[member].GetStringLength()), text);
}

}  // namespace

TEST(JsonOut, ErrorAnswersEscapeEveryControlCharacter) {
  const auto text = text_with_every_control_character();
  expect_json_text(http::error_body(text), "error", text);
}

TEST(JsonOut, RecordTextsEscapeWhatNeedsItAndCopyTheRest) {
  ReturnRecord r;
  r.rma_number = "RMA-2026-000001";
  r.notes = text_with_every_control_character() + " \"quoted\" back\\slash";
  r.customer_name = "Zoë Ünal, plain";
  const auto json = api::to_json(r);
  expect_json_text(json, "notes", *r.notes);
  expect_json_text(json, "customerName", *r.customer_name);
  expect_json_text(json, "rmaNumber", r.rma_number);
}

TEST(JsonOut, RecordsEscapeEveryControlCharacter) {
  RmaValidation v;
  v.rma_number = "RMA-1";
  v.status = RmaStatus::Active;
  v.reason = text_with_every_control_character();
  expect_json_text(api::to_json(v), "reason", *v.reason);
}

}  // namespace kestrix
