/*
 * Checks the code tables. Each enum value has one upper-case name that parses back exactly,
 * refusal messages list the names in table order, grades decide a label and a disposition, and
 * free-text carrier names fold into carrier codes. It also checks that the SQL literals used in
 * statements are those same names, quoted and joined with commas.
 */
#include <gtest/gtest.h>

#include "domain/codes.hpp"
#include "domain/transitions.hpp"
#include "store/code_literals.hpp"

namespace kestrix {

// The round trip covers each value that all<>() yields. The three fixed names pin spellings that
// differ from the value names.
TEST(Codes, EveryNameReadsBackAsItsCode) {
  for (auto s : codes::all<ReturnStatus>()) EXPECT_EQ(codes::parse<ReturnStatus>(codes::name(s)), s);
  for (auto g : codes::all<Grade>()) EXPECT_EQ(codes::parse<Grade>(codes::name(g)), g);
  EXPECT_EQ(codes::name(ReturnStatus::RmaIssued), "RMA_ISSUED");
  EXPECT_EQ(codes::name(ReturnType::Supplier), "SUPPLIER_RETURN");
  EXPECT_EQ(codes::name(Disposition::ReturnToSupplier), "RETURN_TO_SUPPLIER");
}

// Statements name codes as SQL literals written from the same tables.
TEST(Codes, StatementsWriteCodesAsLiterals) {
  EXPECT_EQ(sql_literal(RmaStatus::Active), "'ACTIVE'");
  // BEFORE_RECEIPT's three statuses come out in this order, each quoted, joined by a comma and a
  // space.
  EXPECT_EQ(sql_literals(transitions::BEFORE_RECEIPT), "'REQUESTED', 'RMA_ISSUED', 'IN_TRANSIT'");
}

// Parsing is exact: lower case, a trailing space, empty text and an unlisted grade all give no
// code.
TEST(Codes, UnknownOrMiscasedTextIsNoCode) {
  EXPECT_FALSE(codes::parse<ReturnStatus>("received"));
  EXPECT_FALSE(codes::parse<ReturnStatus>("RECEIVED "));
  EXPECT_FALSE(codes::parse<RefundType>(""));
  EXPECT_FALSE(codes::parse<Grade>("E"));
}

TEST(Codes, RefusalsListTheNamesInTableOrder) {
  EXPECT_EQ(codes::listed<Grade>(), "A, B, C, D, F");
  EXPECT_EQ(codes::listed<RmaStatus>(), "ACTIVE, USED, EXPIRED, CANCELLED");
}

TEST(Codes, GradesDecideLabelAndDisposition) {
  EXPECT_EQ(codes::grade_label(Grade::C), "C - Noticeable Wear");
  const std::pair<Grade, Disposition> cases[] = {{Grade::A, Disposition::Restock},
                                                 {Grade::B, Disposition::Restock},
                                                 {Grade::C, Disposition::Refurbish},
                                                 {Grade::D, Disposition::Salvage},
                                                 {Grade::F, Disposition::Dispose}};
  // Grades A and B both restock, and each other grade has a disposition of its own.
  for (auto [grade, disposition] : cases) EXPECT_EQ(codes::disposition_for_grade(grade), disposition);
}

// Case, hyphens and dots make no difference for known carriers. Unknown or empty text becomes
// Other.
TEST(Codes, FreeTextCarriersBecomeCarrierCodes) {
  const std::pair<const char*, Carrier> cases[] = {
      {"FedEx", Carrier::Fedex}, {"fed-ex", Carrier::Fedex}, {"U.P.S.", Carrier::Ups}, {"usps", Carrier::Usps},
      {"DHL", Carrier::Dhl},     {"Royal Mail", Carrier::Other}, {"", Carrier::Other}};
  for (auto [text, carrier] : cases) EXPECT_EQ(codes::carrier_code_for(text), carrier) << text;
}

}  // namespace kestrix
