// kestrix-bulk-load DB COUNT: adds COUNT returns (with their RMAs, inspections and refunds)
// straight through the store, spread over the two years before now. For measuring the service
// at scale; it does not go through the workflow's checks and is no way to enter real data.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "domain/codes.hpp"
#include "domain/numbering.hpp"
#include "store/store.hpp"

using namespace kestrix;

namespace {

constexpr int CHUNK = 20000;

// Builds fake returns from a fixed seed (7), so every run draws the same sequence of picks; only
// the dates move with the clock.
struct Generator {
  std::mt19937_64 rng{7};
  Millis now = now_millis();

  // Uniform over 0 to n-1. n must be at least 1, since n - 1 on a zero size_t wraps to the largest
  // value.
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); }

  void add(StoreSession& s, Millis created) {
    static constexpr const char* names[] = {"Avery Whitaker", "Jordan Okafor", "Priya Lindqvist", "Mateo Moreau",
                                            "Chen Tanaka",    "Fatima Alvarez", "Liam Brennan",   "Sofia Kowalski"};
    // Mostly finished returns, as in a desk that has worked for years.
    using S = ReturnStatus;
    // Restocked appears three times in ten, Refunded twice and each other status once, so a draw
    // lands on Restocked with probability 3/10.
    static constexpr S statuses[] = {S::Restocked, S::Restocked, S::Restocked, S::Refunded,   S::Refunded,
                                     S::Disposed,  S::Denied,    S::Received,  S::Inspecting, S::InTransit};
    // Each business number is drawn from the sequence of its creation year, as the service numbers
    // a record made then.
    const int year = utc_year(created);
    ReturnRecord r;
    r.rma_number = business_number(RMA_PREFIX, year, s.next_sequence(RMA_PREFIX, year));
    r.status = statuses[pick(std::size(statuses))];
    r.type = codes::all<ReturnType>()[pick(3)];
    r.reason = codes::all<ReturnReason>()[pick(codes::count<ReturnReason>)];
    const std::string name = names[pick(std::size(names))];
    r.customer_name = name + " " + std::to_string(pick(100000));
    r.customer_email = "customer" + std::to_string(pick(10'000'000)) + "@example.com";
    r.order_id = "ORD-" + std::to_string(1'000'000 + pick(9'000'000));
    r.original_price = static_cast<Cents>(999 + pick(150000));
    r.return_carrier = "UPS";
    r.return_tracking_number = "1Z" + std::to_string(100'000'000 + pick(900'000'000));
    r.created_at = created;
    // Each stage needs the one before. InTransit gets none, Received only a receipt, Inspecting a
    // receipt and an inspection, and every other status all three plus a refund.
    const bool received = r.status != S::InTransit;
    const bool inspected = received && r.status != S::Received;
    const bool decided = inspected && r.status != S::Inspecting;
    if (received) r.received_at = created + 3 * MILLIS_PER_DAY;
    if (inspected) {
      r.inspected_at = created + 4 * MILLIS_PER_DAY;
      r.condition_on_return = std::string(codes::grade_label(codes::all<Grade>()[pick(5)]));
    }
    r.updated_at = created + 5 * MILLIS_PER_DAY;
    // The new id links the RMA, inspection and refund below to this return.
    r.id = s.insert_return(r);

    RmaRecord m;
    m.return_id = r.id;
    m.rma_number = r.rma_number;
    m.status = received ? RmaStatus::Used : RmaStatus::Active;
    m.authorized_at = created;
    m.authorized_by = "system";
    // An unreceived RMA expires 20 days after now, so none of them is already overdue when the
    // load ends.
    m.expires_at = received ? created + 30 * MILLIS_PER_DAY : now + 20 * MILLIS_PER_DAY;
    m.received_at = r.received_at;
    s.insert_rma(m);

    if (inspected) {
      InspectionRecord i;
      i.return_id = r.id;
      i.inspection_id = business_number(INSPECTION_PREFIX, year, s.next_sequence(INSPECTION_PREFIX, year));
      i.rma_number = r.rma_number;
      i.inspected_by = "Marcus Bell";
      i.inspected_at = *r.inspected_at;
      i.grade = codes::all<Grade>()[pick(5)];
      i.is_functional = i.grade != Grade::F;
      i.recommended_disposition = codes::disposition_for_grade(i.grade);
      s.insert_inspection(i);
    }
    if (decided) {
      RefundRecord f;
      f.return_id = r.id;
      f.refund_id = business_number(REFUND_PREFIX, year, s.next_sequence(REFUND_PREFIX, year));
      f.rma_number = r.rma_number;
      f.created_at = created + 5 * MILLIS_PER_DAY;
      f.original_amount = r.original_price;
      const bool denied = r.status == S::Denied;
      // A denied return gets a cancelled refund of nothing; any other decided return gets an
      // approved refund of the full price.
      f.refund_type = denied ? RefundType::None : RefundType::Full;
      f.status = denied ? RefundStatus::Cancelled : RefundStatus::Approved;
      f.refund_amount = f.net_refund = denied ? 0 : r.original_price;
      f.approved_by = "Ines Carvalho";
      f.approved_at = f.created_at;
      // The id is kept so that update_refund finds the row just inserted.
      f.id = s.insert_refund(f);
      if (!denied) {
        // Paid through an update, as the service does, so the counters see the payment.
        f.status = RefundStatus::Processed;
        f.processed_by = "Tom Reyes";
        f.processed_at = created + 6 * MILLIS_PER_DAY;
        s.update_refund(f);
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kestrix-bulk-load sqlite:PATH COUNT\n");
    return 2;
  }
  // Text that is not a number, or a negative number, gives a count of 0 or less, and the loop then
  // adds nothing.
  const long count = std::strtol(argv[2], nullptr, 10);
  try {
    auto store = open_store(argv[1], SyncMode::Normal);
    Generator g;
    // 730 days is about two years.
    const Millis span = 730 * MILLIS_PER_DAY;
    const Millis start = g.now - span;
    // The batch wraps all chunks, so each chunk's commit is not flushed to disk on its own; the
    // store flushes once when the batch ends.
    store->batch([&] {
      for (long done = 0; done < count;) {
        const long end = std::min(count, done + CHUNK);
        // Each chunk of up to CHUNK returns is one write that reports no error, so it commits. A
        // throw from it ends the whole run.
        store->write([&](StoreSession& s) -> Status {
          // Creation times spread evenly over the span less 7 days. With a count of 4, i = 2 lands
          // 361.5 days after start. The last return is still more than 6 days old, so its
          // processing time, 6 days after creation, is in the past.
          for (long i = done; i < end; ++i) g.add(s, start + static_cast<Millis>(static_cast<double>(i) / count * (span - 7 * MILLIS_PER_DAY)));
          return std::nullopt;
        });
        done = end;
        // The carriage return rewrites the progress line in place; the newline after the batch
        // ends it.
        std::fprintf(stderr, "\rkestrix-bulk-load: %ld of %ld returns", done, count);
      }
    });
    std::fprintf(stderr, "\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrix-bulk-load: %s\n", e.what());
    return 1;
  }
  return 0;
}
