/*
 * Tests the JSON body reader. Body parses a request body and reads typed fields, throwing
 * http::InputError with a message that names the field. is_email, is_plain_text and code_points
 * check text. Amounts come out as integer cents from any JSON number form, text limits count code
 * points, and as_read() gives compact JSON of only the fields that were read.
 */
#include <gtest/gtest.h>

#include <vector>

#include "api/json_body.hpp"

namespace kestrix::api {

TEST(Email, PlausibleAddressesOnly) {
  // Dots and a plus in the local part and punycode labels pass. a@localhost is refused while
  // multi-label domains pass.
  for (const char* ok : {"avery@example.com", "a.b+returns@mail.example.co.uk", "x@xn--bcher-kva.example"})
    EXPECT_TRUE(is_email(ok)) << ok;
  for (const char* bad : {"", "example.com", "@example.com", "a@", "a@localhost", "a b@example.com", "a@@example.com",
                          "a@example..com", "a@-example.com", ".a@example.com", "a\"b@example.com"})
    EXPECT_FALSE(is_email(bad)) << bad;
}

// Numbers are read to the nearest double, zero with any exponent included, so an amount is
// the cents it was written as.
TEST(Body, ReadsAmountsInEveryNumberForm) {
  // Each number is read as a double and scaled to cents. 1e2 is 100.00, so 10000. 2.5e-1 is 0.25,
  // so 25. 1e-400 underflows to 0, and 999999999.99 still comes out exact.
  const std::pair<const char*, Cents> cases[] = {
      {"0", 0},           {"0e308", 0},         {"0.000e308", 0},  {"0e300", 0},         {"0E+20", 0},
      {"1e2", 10000},     {"0.29", 29},         {"12.50", 1250},   {"999999999.99", 99999999999},
      {"2.5e-1", 25},     {"1e-400", 0},
  };
  for (const auto& [text, cents] : cases)
    EXPECT_EQ(Body(std::string(R"({"price":)") + text + "}").amount("price"), cents) << text;
  // The integer reader meets the same forms.
  EXPECT_EQ(Body(R"({"days":14e0})").integer("days", 1, 365), 14);
  EXPECT_EQ(Body(R"({"days":0e300})").integer("days", 0, 365), 0);
}

TEST(PlainText, WellFormedUtf8WithoutNul) {
  for (const char* ok : {"", "Ann", "B\xC3\xB6rje", "\xE2\x82\xAC 12", "\xF0\x9F\x93\xA6", "a\nb"})
    EXPECT_TRUE(is_plain_text(ok)) << ok;
  // The NUL case is built with an explicit length of 3, since a plain literal would stop at the
  // NUL.
  for (std::string bad : {std::string("a\0b", 3), std::string("a\n\x82"), std::string("\xC0\xAF"), std::string("\xED\xA0\x80"),
                          std::string("\xE2\x82"), std::string("\xF4\x90\x80\x80"), std::string("\xFF")})
    EXPECT_FALSE(is_plain_text(bad)) << bad;
}

TEST(Body, ReadsFieldsAndNamesWhatIsWrong) {
  // none is null and empty is an empty string. optional_text gives no text for either, yet the
  // null field still counts as present.
  Body b(R"({"name":"Ann","price":12.5,"flag":true,"none":null,"empty":""})");
  EXPECT_EQ(b.text("name", 10), "Ann");
  EXPECT_EQ(b.amount("price"), 1250);
  EXPECT_TRUE(b.flag("flag"));
  EXPECT_FALSE(b.optional_text("none", 10));
  EXPECT_FALSE(b.optional_text("empty", 10));
  EXPECT_TRUE(b.present("none"));
  EXPECT_FALSE(b.present("missing"));
  // Runs fn and returns the InputError message, or "no error" if nothing is thrown. Other
  // exceptions pass through.
  auto message = [](auto fn) {
    try {
      fn();
    } catch (const http::InputError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // text() limits by characters: Ann has 3, which is over the limit of 2.
  EXPECT_EQ(message([&] { b.text("name", 2); }), "name is longer than 2 characters");
  EXPECT_EQ(message([&] { b.text("missing", 2); }), "missing is required");
  EXPECT_EQ(message([&] { b.amount("name"); }), "name must be a number");
  EXPECT_EQ(message([&] { b.flag("name"); }), "name must be true or false");
  // Of the several fields not allowed, the message names price, the earliest in the body.
  EXPECT_EQ(message([&] { b.only({"name"}); }), "Unknown field: price");
  EXPECT_EQ(message([] { Body("{"); }).rfind("Malformed JSON: ", 0), 0u);
  // Valid JSON that is not an object gets its own message, separate from malformed text.
  EXPECT_EQ(message([] { Body("3"); }), "Request body must be a JSON object");
}

TEST(Body, LengthsCountCharactersNotBytes) {
  EXPECT_EQ(code_points("abc"), 3u);
  // über€ counts 5 characters, though ü and € each take more than one byte in UTF-8.
  EXPECT_EQ(code_points("über€"), 5u);
  Body b(R"({"n":"ééé"})");
  // Three é fit a limit of 3, although they take six bytes.
  EXPECT_EQ(b.text("n", 3), "ééé");
}

// What the audit trail keeps: the fields read, in the body's order, each as first named, with
// nothing of how the body was spelled.
TEST(Body, AsReadKeepsTheFieldsReadCompactly) {
  // body is the input, read lists the fields looked up with present(), and kept is the expected
  // as_read() text.
  struct Case {
    const char* body;
    std::vector<const char*> read;
    const char* kept;
  };
  const Case cases[] = {
      {R"({ "b" : "x" ,  "a" :  2 })", {"a", "b"}, R"({"b":"x","a":2})"},
      {R"({"a":"A\/1","unread":"y"})", {"a"}, R"({"a":"A/1"})"},
      {R"({"a":"first","a":"second","a":"third"})", {"a"}, R"({"a":"first"})"},
      {R"({"days":12.000000,"price":12.50,"n":-0.0})", {"days", "price", "n"}, R"({"days":12,"price":12.5,"n":0})"},
      {R"({"notes":null,"flag":false})", {"notes", "flag"}, R"({"notes":null,"flag":false})"},
      {R"({"a":1})", {"missing"}, "{}"},
  };
  for (const auto& c : cases) {
    Body b(c.body);
    // Calling present() alone counts as reading a field.
    for (const char* name : c.read) (void)b.present(name);
    EXPECT_EQ(b.as_read(), c.kept) << c.body;
  }
  // With true as the second argument, an empty body is accepted and reads back as {}.
  EXPECT_EQ(Body("", true).as_read(), "{}");
}

}  // namespace kestrix::api
