/*
 * Unit tests for the domain layer: status guards must refuse a record with a message naming it,
 * its current status, the allowed statuses and the action, and return nothing when the status is
 * allowed; business_number must join prefix, year and a zero-padded sequence; the clock helpers
 * are checked against fixed instants and against a formatter built from std::chrono calendar
 * types.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "domain/clock.hpp"
#include "domain/numbering.hpp"
#include "domain/transitions.hpp"

namespace kestrix {

TEST(Transitions, RefusalSaysWhatAndWhy) {
  ReturnRecord r;
  r.rma_number = "RMA-2026-000123";
  r.status = ReturnStatus::Refunded;
  // The guard returns an optional-like error that tests true only on refusal.
  auto e = transitions::require_return_status(r, {ReturnStatus::Received}, "inspected");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, ErrorKind::Conflict);
  EXPECT_EQ(e->message, "Return RMA-2026-000123 is REFUNDED; only a RECEIVED return can be inspected");

  e = transitions::require_return_status(r, transitions::BEFORE_RECEIPT, "deleted");
  ASSERT_TRUE(e);
  // Several allowed statuses are expected to be joined with commas and a final "or".
  EXPECT_EQ(e->message,
            "Return RMA-2026-000123 is REFUNDED; only a REQUESTED, RMA_ISSUED or IN_TRANSIT return can be deleted");

  RmaRecord rma;
  rma.rma_number = "RMA-2026-000001";
  rma.status = RmaStatus::Expired;
  // The expected text uses "an" before ACTIVE and APPROVED but "a" before RECEIVED and REQUESTED.
  EXPECT_EQ(transitions::require_rma_status(rma, {RmaStatus::Active}, "received")->message,
            "RMA RMA-2026-000001 is EXPIRED; only an ACTIVE RMA can be received");

  RefundRecord f;
  f.refund_id = "REF-2026-000078";
  f.status = RefundStatus::Processed;
  EXPECT_EQ(transitions::require_refund_status(f, {RefundStatus::Approved}, "processed")->message,
            "Refund REF-2026-000078 is PROCESSED; only an APPROVED refund can be processed");
}

TEST(Transitions, AllowedStatusPasses) {
  ReturnRecord r;
  r.status = ReturnStatus::InTransit;
  // An empty result means the transition may go ahead.
  EXPECT_FALSE(transitions::require_return_status(r, transitions::BEFORE_RECEIPT, "deleted"));
  r.status = ReturnStatus::Denied;
  EXPECT_FALSE(transitions::require_return_status(r, transitions::DECIDED, "marked RESTOCKED"));
}

TEST(Numbering, PrefixYearAndSixDigits) {
  EXPECT_EQ(business_number("RMA", 2026, 123), "RMA-2026-000123");
  EXPECT_EQ(business_number("INS", 2026, 45), "INS-2026-000045");
  // A sequence wider than six digits is kept whole, not cut.
  EXPECT_EQ(business_number("REF", 2027, 1000000), "REF-2027-1000000");
}

TEST(Clock, IsoUtcWithMilliseconds) {
  EXPECT_EQ(iso_utc(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(iso_utc(1741312800123), "2025-03-07T02:00:00.123Z");
  // 1741312800123 minus 1741305600000 leaves 7200123 ms, which is the 02:00:00.123 shown above.
  EXPECT_EQ(start_of_utc_day(1741312800123), 1741305600000);
  EXPECT_EQ(utc_year(1741312800123), 2025);
}

// Instants written in turn on many days, before and after 1970, as a list writes a record's
// four: each as the calendar gives it, whichever days were written just before.
TEST(Clock, IsoUtcOfInstantsOnAlternatingDays) {
  using namespace std::chrono;
  auto reference = [](Millis t) {
    const sys_time<milliseconds> at{milliseconds(t)};
    // floor rounds toward the earlier day, so a negative instant gets the previous date and a
    // non-negative time of day.
    const auto day = floor<days>(at);
    const year_month_day ymd{day};
    const hh_mm_ss<milliseconds> time{at - day};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long long>(time.hours().count()), static_cast<long long>(time.minutes().count()),
                  static_cast<long long>(time.seconds().count()), static_cast<long long>(time.subseconds().count()));
    return std::string(text);
  };
  // The second base starts about 400 days before 1970, so the offsets below cross the epoch.
  for (const Millis base : {Millis{0}, Millis{-MILLIS_PER_DAY * 400 + 1}, Millis{1741312800123}}) {
    for (int step = 0; step < 400; ++step) {
      // Days 17 apart wrap onto the same kept places; days 1 apart sit side by side.
      const Millis t = base + (step % 2 ? 1 : -1) * (step * 17 % 97) * MILLIS_PER_DAY + step * 3'600'007;
      // Streaming t names the failing instant in the assertion message.
      ASSERT_EQ(iso_utc(t), reference(t)) << t;
    }
  }
}

}  // namespace kestrix
