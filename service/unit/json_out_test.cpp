#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <limits>
#include <random>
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

// The JSON RapidJSON's own writer makes of a value, escaping byte by byte and formatting
// doubles in their shortest form: what the service's writer must match byte for byte.
template <class Write>
std::string reference_json(Write&& write) {
  http::JsonBuffer buf;
  rapidjson::Writer<http::JsonBuffer> w(buf);
  write(w);
  return {buf.GetString(), buf.GetSize()};
}

template <class Write>
std::string service_json(Write&& write) {
  http::JsonBuffer buf;
  http::JsonWriter w(buf);
  write(w);
  return {buf.GetString(), buf.GetSize()};
}

}  // namespace

// Each byte that needs an escape, alone and at every place of texts long and short, so that it
// falls in each lane of the eight-byte look and in the tail after it; and bytes that need none
// on both sides of the classes (0x1F/0x20, '"'±1, '\\'±1, 0x7F, UTF-8 above 0x7F).
TEST(JsonOut, TextsAreWrittenAsTheByteByByteEscapeWritesThem) {
  std::string specials, plain = {' ', '!', '#', '[', ']', 0x7f, static_cast<char>(0x80), static_cast<char>(0xc3),
                                 static_cast<char>(0xff), 'a'};
  for (int c = 0; c < 0x20; ++c) specials += static_cast<char>(c);
  specials += "\"\\";
  for (std::size_t length = 1; length <= 25; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (const char c : specials + plain) {
        std::string text(length, 'x');
        text[at] = c;
        EXPECT_EQ(service_json([&](auto& w) { w.Text(text.data(), text.size()); }),
                  reference_json([&](auto& w) { w.String(text.data(), static_cast<rapidjson::SizeType>(text.size())); }))
            << "byte " << static_cast<int>(static_cast<unsigned char>(c)) << " at " << at << " of " << length;
      }
    }
  }
}

// Amounts as the double of their dollars is written: every amount to two thousand dollars,
// and amounts drawn at random up to the largest the service stores.
TEST(JsonOut, AmountsAreWrittenAsTheirDollarsDoubleIs) {
  auto expect_same = [](Cents c) {
    const auto expected = c % 100 == 0 ? reference_json([&](auto& w) { w.Int64(c / 100); })
                                       : reference_json([&](auto& w) { w.Double(static_cast<double>(c) / 100.0); });
    ASSERT_EQ(service_json([&](auto& w) { api::write_dollars(w, c); }), expected) << c << " cents";
  };
  for (Cents c = 0; c <= 200'000; ++c) expect_same(c);
  std::mt19937_64 random(20261216);
  std::uniform_int_distribution<Cents> any(1, MAX_CENTS);
  for (int i = 0; i < 200'000; ++i) expect_same(any(random));
  for (Cents c : {MAX_CENTS - 1, MAX_CENTS, MAX_CENTS + 1, MAX_CENTS * 10 + 1, Cents{-1}, Cents{-150}})
    expect_same(c);
  EXPECT_EQ(service_json([](auto& w) { api::write_dollars(w, 69477); }), "694.77");
  EXPECT_EQ(service_json([](auto& w) { api::write_dollars(w, 1250); }), "12.5");
  EXPECT_EQ(service_json([](auto& w) { api::write_dollars(w, 5); }), "0.05");
  EXPECT_EQ(service_json([](auto& w) { api::write_dollars(w, 1200); }), "12");
}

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

// A figure is shown to two decimals; one that is not a number (an average of nothing) is null,
// never a member without a value.
TEST(JsonOut, FiguresAreRoundedAndNeverLeftWithoutAValue) {
  ReturnStats s;
  s.avg_processing_days = 2.0 / 3.0;
  EXPECT_NE(api::to_json(s).find("\"avgProcessingDays\":0.67"), std::string::npos) << api::to_json(s);
  for (const double odd : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    s.avg_processing_days = odd;
    const auto json = api::to_json(s);
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    ASSERT_FALSE(doc.HasParseError()) << json;
    EXPECT_TRUE(doc["avgProcessingDays"].IsNull()) << json;
  }
}

TEST(JsonOut, RecordsEscapeEveryControlCharacter) {
  RmaValidation v;
  v.rma_number = "RMA-1";
  v.status = RmaStatus::Active;
  v.reason = text_with_every_control_character();
  expect_json_text(api::to_json(v), "reason", *v.reason);
}

}  // namespace kestrix
