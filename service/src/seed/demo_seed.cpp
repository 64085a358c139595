/*
 * Fills an empty store with invented returns for a demo, each carried through the real Workflow
 * calls instead of written directly. Each return first gets a Plan, which holds a goal status, its
 * input and a time-stamped list of actions. force_coverage then adjusts some plans so that even a
 * small demo shows every status, grade and refund type. The actions of all plans are replayed in
 * time order, so returns interleave as they would in use. Keys, RMA numbers and refund ids are
 * filled in as actions succeed, and a plan whose action fails is marked broken and gets no further
 * steps.
 */
#include "seed/demo_seed.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "domain/codes.hpp"
#include "domain/workflow.hpp"
#include "ops/json_log.hpp"

namespace kestrix {

namespace {

// Later values in this enum are further along; force_coverage relies on this order when it
// compares goals with >=.
enum class Goal {
  Requested, RmaIssued, InTransit, Received, Inspecting, Approved, Denied, CancelledRma, Refunded, Restocked,
  Disposed, Deleted
};
enum class Action { Create, Issue, Track, Extend, Receive, Inspect, Decide, Process, Finish, CancelRma, Delete };

constexpr std::array<const char*, 16> FIRST = {"Avery", "Jordan", "Priya",  "Mateo", "Chen",  "Fatima",
                                               "Liam",  "Sofia",  "Noah",   "Amara", "Elena", "Kenji",
                                               "Grace", "Omar",   "Hannah", "Lucas"};
constexpr std::array<const char*, 16> LAST = {"Whitaker", "Okafor", "Lindqvist", "Moreau",  "Tanaka", "Alvarez",
                                              "Brennan",  "Kowalski", "Haddad",  "Nguyen",  "Fischer", "Osei",
                                              "Ramirez",  "Sato",   "Patel",     "Donovan"};
constexpr std::array<const char*, 5> STAFF = {"Dana Whitfield", "Marcus Bell", "Ines Carvalho", "Tom Reyes",
                                              "Yuki Mori"};
constexpr std::array<const char*, 4> CARRIERS = {"UPS", "USPS", "FedEx", "DHL"};
constexpr std::array<const char*, 6> BINS = {"Dock A / Bin 3", "Dock A / Bin 7", "Dock B / Bin 1",
                                             "Returns cage", "Shelf R-12", "Quarantine rack"};

struct Plan {
  Goal goal = Goal::RmaIssued;
  NewReturn input;
  bool review = false;
  Grade grade = Grade::A;
  bool quick = true;
  RefundType refund_type = RefundType::Full;
  bool deny = false;  // the refund decision is a denial (refund_type then unused)
  std::vector<std::pair<Millis, Action>> steps;
  // Filled as the actions succeed.
  std::string key, rma_number, refund_id;
  bool broken = false;
};

class Seeder {
 public:
  // `review_` holds back every return it creates, for the plans that show a return waiting.
  Seeder(Store& store, int count, Millis now, const Policy& policy)
      : policy_(policy), normal_(store, policy), review_(store, Policy{policy.rma_days, Cents{0}}), count_(count),
        now_(now) {}

  // Returns the number of plans made, broken ones included, not the number that reached their
  // goal.
  int run() {
    plan_all();
    struct Event {
      Millis at;
      std::size_t plan, step;
    };
    std::vector<Event> events;
    for (std::size_t p = 0; p < plans_.size(); ++p)
      for (std::size_t s = 0; s < plans_[p].steps.size(); ++s) events.push_back({plans_[p].steps[s].first, p, s});
    // A stable sort keeps steps with equal times in plan and step order, so a plan's Create always
    // comes before its own later steps.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
    for (const auto& e : events) {
      Plan& p = plans_[e.plan];
      if (p.broken) continue;
      // After one failure a plan's later steps are skipped, since they would need the key, RMA or
      // refund the failed step should have made.
      if (!perform(p, p.steps[e.step].second, e.at)) p.broken = true;
    }
    return static_cast<int>(plans_.size());
  }

 private:
  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  template <class T, std::size_t N>
  T pick_of(const std::array<T, N>& a) {
    return a[pick(N)];
  }
  std::string staff() { return pick_of(STAFF); }

  // Draws a goal in proportion to its weight in the column for the return's age; for example, the
  // "old" column totals 98, so Restocked comes out 40 times in 98.
  Goal random_goal(double age_days) {
    // Recent returns are still on their way; older ones have mostly been decided.
    struct W {
      Goal g;
      double recent, old;
    };
    static constexpr W weights[] = {
        {Goal::Requested, 3, 0},   {Goal::RmaIssued, 12, 1}, {Goal::InTransit, 12, 0},  {Goal::Received, 10, 0},
        {Goal::Inspecting, 8, 1},  {Goal::Approved, 5, 1},   {Goal::Denied, 5, 6},      {Goal::CancelledRma, 2, 3},
        {Goal::Refunded, 15, 25},  {Goal::Restocked, 15, 40}, {Goal::Disposed, 7, 20},  {Goal::Deleted, 1, 1}};
    const bool recent = age_days < 25;
    double total = 0;
    for (const auto& w : weights) total += recent ? w.recent : w.old;
    double x = uniform(0, total);
    for (const auto& w : weights) {
      x -= recent ? w.recent : w.old;
      if (x <= 0) return w.g;
    }
    // Reached only when rounding leaves x just above zero after the last weight.
    return Goal::Restocked;
  }

  void plan_all() {
    const Millis span = 90 * MILLIS_PER_DAY;
    for (int i = 0; i < count_; ++i) {
      Plan p;
      // Plan i is created inside its own slice of the last 90 days: with 90 plans, plan 0 falls
      // one to two days after the window opens. The min keeps every return at least an hour old,
      // so its steps have room before now.
      const Millis created = std::min<Millis>(now_ - span + static_cast<Millis>((i + uniform(0, 1)) * span / count_),
                                              now_ - 3'600'000);
      const double age_days = static_cast<double>(now_ - created) / MILLIS_PER_DAY;
      p.goal = random_goal(age_days);
      fill_input(p, i);
      p.steps.push_back({created, Action::Create});
      plans_.push_back(std::move(p));
    }
    force_coverage();
    for (auto& p : plans_) plan_steps(p);
  }

  void fill_input(Plan& p, int i) {
    NewReturn& in = p.input;
    const double t = uniform(0, 1);
    constexpr auto REASONS = codes::all<ReturnReason>();
    // The first three plans take the first three return types in order, and later ones are mostly
    // Customer (80%), then Supplier (12%), then Internal.
    in.type = i < 3 ? codes::all<ReturnType>()[static_cast<std::size_t>(i)]
          : t < 0.8 ? ReturnType::Customer
          : t < 0.92 ? ReturnType::Supplier
                     : ReturnType::Internal;
    // The first plans go through the reasons in turn so that each reason appears once; after that
    // the reason is random.
    in.reason = REASONS[static_cast<std::size_t>(i) % REASONS.size()];
    if (i >= static_cast<int>(REASONS.size())) in.reason = REASONS[pick(REASONS.size())];
    const std::string first = pick_of(FIRST), last = pick_of(LAST);
    if (in.type != ReturnType::Internal) {
      in.customer_name = first + " " + last;
      std::string mail = first + "." + last + "@example.com";
      std::transform(mail.begin(), mail.end(), mail.begin(), [](unsigned char c) { return std::tolower(c); });
      in.customer_email = mail;
    }
    char order[32];
    // Order ids rise with i and cannot collide: plan 0 gets ORD-480000 to 480006, plan 1 gets
    // ORD-480007 to 480013.
    std::snprintf(order, sizeof order, "ORD-%06d", 480000 + i * 7 + static_cast<int>(pick(7)));
    in.order_id = std::string(order);
    static constexpr std::array<Cents, 12> PRICES = {1999, 2450, 3999, 5900, 7999, 12900,
                                                     18999, 24900, 34999, 64900, 129900, 189900};
    in.original_price = pick_of(PRICES);
    // One time in three shipping is free; otherwise it is 599, 899, 1199 or 1499 cents.
    in.shipping_cost = pick(3) == 0 ? 0 : static_cast<Cents>(599 + pick(4) * 300);
    if (pick(3) == 0) in.reason_details = std::string("Customer reports: ") + reason_story(in.reason);
    // A held return is created through review_ and needs an Issue step before its RMA exists.
    p.review = p.goal == Goal::Requested || (in.original_price > 100000 && pick(2) == 0) || held_by_policy(p);
    static constexpr std::array<Grade, 5> GRADES = {Grade::A, Grade::A, Grade::B, Grade::C, Grade::D};
    // F has a one-in-ten chance; otherwise A is drawn twice as often as B, C or D.
    p.grade = pick(10) == 0 ? Grade::F : pick_of(GRADES);
    p.quick = pick(5) < 3;
    static constexpr std::array<RefundType, 6> TYPES = {RefundType::Full,    RefundType::Full,
                                                        RefundType::Full,    RefundType::Partial,
                                                        RefundType::StoreCredit, RefundType::Replacement};
    p.refund_type = pick_of(TYPES);
    p.deny = p.goal == Goal::Denied;
  }

  static const char* reason_story(ReturnReason reason) {
    switch (reason) {
      case ReturnReason::Defective: return "stops working after a few minutes.";
      case ReturnReason::WrongItem: return "received a different model than ordered.";
      case ReturnReason::NotAsDescribed: return "colour and size differ from the listing.";
      case ReturnReason::DamagedInShipping: return "box crushed on arrival, item cracked.";
      case ReturnReason::MissingParts: return "power adapter missing from the box.";
      case ReturnReason::ArrivedLate: return "arrived after the event it was bought for.";
      default: return "no longer needed.";
    }
  }

  // Makes sure a small demo still shows every status, grade and refund type, and a few RMAs
  // about to expire.
  void force_coverage() {
    static constexpr Goal cover[] = {Goal::Requested, Goal::RmaIssued,    Goal::InTransit, Goal::Received,
                                     Goal::Inspecting, Goal::Approved,    Goal::Approved,  Goal::Approved,
                                     Goal::Denied,     Goal::CancelledRma, Goal::Refunded, Goal::Refunded,
                                     Goal::Refunded,   Goal::Refunded,    Goal::Restocked, Goal::Disposed,
                                     Goal::Deleted};
    static constexpr std::array<RefundType, 4> refund_types = {RefundType::Full, RefundType::Partial,
                                                               RefundType::StoreCredit, RefundType::Replacement};
    constexpr auto grades = codes::all<Grade>();
    std::size_t next = 0, refunds = 0, inspections = 0, expiring = 0;
    for (auto& p : plans_) {
      const double age = static_cast<double>(now_ - p.steps[0].first) / MILLIS_PER_DAY;
      // Up to three returns whose age falls in the week before the RMA window ends are kept
      // waiting for their goods, alternating RmaIssued and InTransit, so that the demo shows RMAs
      // about to expire.
      if (age >= policy_.rma_days - 7 && age < policy_.rma_days - 1 && expiring < 3) {
        p.goal = expiring++ % 2 ? Goal::InTransit : Goal::RmaIssued;
        p.review = held_by_policy(p);
        continue;
      }
      // Only returns two to twenty days old take a covering goal; the list is used once, in order,
      // and the rest keep their random goals.
      if (age < 2 || age > 20 || next >= std::size(cover)) continue;
      p.goal = cover[next++];
      p.review = p.goal == Goal::Requested || held_by_policy(p);
      if (p.goal == Goal::Denied) p.deny = true;
      // Approved and Refunded goals cycle through the four refund types, so four Refunded covers
      // show each type once.
      if (p.goal == Goal::Approved || p.goal == Goal::Refunded) {
        p.refund_type = refund_types[refunds++ % 4];
        p.deny = false;
      }
      // Grades cycle for goals that reach inspection; cancelled and deleted returns are never
      // inspected.
      if (p.goal >= Goal::Inspecting && p.goal != Goal::CancelledRma && p.goal != Goal::Deleted)
        p.grade = grades[inspections++ % 5];
    }
  }

  // A return the service's own rules hold for review gets its RMA from a person, like any other.
  bool held_by_policy(const Plan& p) const {
    return policy_.review_above && p.input.original_price > *policy_.review_above;
  }

  void plan_steps(Plan& p) {
    std::vector<Action> chain;
    // A return left at Requested stays held, so it gets no Issue.
    if (p.review && p.goal != Goal::Requested) chain.push_back(Action::Issue);
    switch (p.goal) {
      case Goal::Requested: break;
      case Goal::RmaIssued:
        if (pick(4) == 0) chain.push_back(Action::Extend);
        break;
      case Goal::CancelledRma: chain.push_back(Action::CancelRma); break;
      case Goal::Deleted: chain.push_back(Action::Delete); break;
      default: {
        chain.push_back(Action::Track);
        if (p.goal == Goal::InTransit) break;
        chain.push_back(Action::Receive);
        if (p.goal == Goal::Received) break;
        chain.push_back(Action::Inspect);
        if (p.goal == Goal::Inspecting) break;
        // Forces the grade to agree with the goal: a Disposed return is at least D, and a
        // Restocked one is at best B.
        if (p.goal == Goal::Denied || p.goal == Goal::Restocked || p.goal == Goal::Disposed) {
          if (p.goal == Goal::Disposed && p.grade != Grade::F && p.grade != Grade::D) p.grade = Grade::D;
          if (p.goal == Goal::Restocked && (p.grade == Grade::D || p.grade == Grade::F)) p.grade = Grade::B;
        }
        chain.push_back(Action::Decide);
        if (p.goal == Goal::Approved || p.goal == Goal::Denied) break;
        // A denied refund has nothing to pay, so Process is skipped, but Finish still sets the
        // final status.
        if (!p.deny) chain.push_back(Action::Process);
        if (p.goal == Goal::Refunded) break;
        chain.push_back(Action::Finish);
      }
    }
    // Spread the steps over the time the return has had, goods arriving within days.
    Millis t = p.steps[0].first;
    const Millis available = now_ - t - 60'000;
    // Dividing by one more than the number of steps, with each gap at most a full share, keeps the
    // last step before now minus one minute. With 30 days available and five steps, a share is
    // five days.
    const Millis share = available / static_cast<Millis>(chain.size() + 1);
    for (Action a : chain) {
      Millis gap = static_cast<Millis>(static_cast<double>(share) * uniform(0.3, 1.0));
      // Shipping, tracking, extension and receipt are capped at five days, so goods arrive within
      // days even on old returns.
      if (a != Action::Inspect && a != Action::Decide && a != Action::Process && a != Action::Finish) gap = std::min<Millis>(gap, 5 * MILLIS_PER_DAY);
      // At least one second keeps every step strictly after the one before it.
      t += std::max<Millis>(gap, 1000);
      p.steps.push_back({t, a});
    }
  }

  bool perform(Plan& p, Action a, Millis at) {
    const ActionContext ctx{at, R"({"source":"demo data"})"};
    switch (a) {
      case Action::Create: {
        // The return key used by later steps is the store's id in decimal text.
        auto r = (p.review ? review_ : normal_).create_return(p.input, ctx);
        if (!r) return report(p, r.error());
        p.key = std::to_string(r->id);
        p.rma_number = r->rma_number;
        return true;
      }
      case Action::Issue: {
        RmaIssue in{p.key, {}};
        in.given.authorized_by = staff();
        return ok(p, normal_.issue_rma(in, ctx));
      }
      case Action::Track: {
        ReturnChanges c;
        const std::string carrier = pick_of(CARRIERS);
        c.set(&ReturnRecord::return_carrier, Text(carrier));
        char tracking[40];
        // UPS numbers start with "1Z", others with "TRK", followed by ten zero-padded digits from
        // the generator.
        std::snprintf(tracking, sizeof tracking, "%s%010llu", carrier == "UPS" ? "1Z" : "TRK",
                      static_cast<unsigned long long>(rng_() % 10'000'000'000ULL));
        c.set(&ReturnRecord::return_tracking_number, Text(std::string(tracking)));
        return ok(p, normal_.update_return(p.key, c, ctx));
      }
      case Action::Extend: return ok(p, normal_.extend(p.rma_number, 14, ctx));
      case Action::Receive: {
        Receipt r;
        r.received_by = staff();
        r.return_location = std::string(pick_of(BINS));
        return ok(p, normal_.receive(p.rma_number, r, ctx));
      }
      case Action::Inspect: {
        NewInspection quick{p.key, {}};
        quick.given.inspected_by = staff();
        quick.given.grade = p.grade;
        // Starts from the quick inspection built from the grade; a thorough inspection then
        // overrides its packaging, accessory and damage fields.
        NewInspection in = Workflow::quick_inspection(quick);
        if (!p.quick) {
          InspectionRecord& i = in.given;
          i.has_original_packaging = pick(3) != 0;
          i.has_all_accessories = pick(4) != 0;
          i.has_physical_damage = p.grade == Grade::D || p.grade == Grade::F || pick(6) == 0;
          if (i.has_physical_damage) i.damage_description = "Scuffed casing and a dent on one corner.";
          if (p.input.type == ReturnType::Supplier) i.recommended_disposition = Disposition::ReturnToSupplier;
        }
        return ok(p, normal_.inspect(in, ctx));
      }
      case Action::Decide: return decide(p, ctx);
      case Action::Process: {
        Payment pay;
        pay.given.processed_by = staff();
        pay.given.refund_method = std::string(pick_of(codes::REFUND_METHODS));
        char tx[32];
        std::snprintf(tx, sizeof tx, "TX-%08llu", static_cast<unsigned long long>(rng_() % 100'000'000ULL));
        pay.given.transaction_id = std::string(tx);
        // Process always follows Decide in the chain, so refund_id was set when the refund was
        // approved.
        return ok(p, normal_.process(p.refund_id, pay, ctx));
      }
      case Action::Finish: {
        // The status comes from the grade unless the goal names Disposed or Restocked, which then
        // wins.
        auto status = (p.grade == Grade::D || p.grade == Grade::F) ? ReturnStatus::Disposed : ReturnStatus::Restocked;
        if (p.goal == Goal::Disposed) status = ReturnStatus::Disposed;
        if (p.goal == Goal::Restocked) status = ReturnStatus::Restocked;
        ReturnChanges c;
        c.set(&ReturnRecord::status, status);
        return ok(p, normal_.update_return(p.key, c, ctx));
      }
      case Action::CancelRma: return ok(p, normal_.cancel(p.rma_number, "Customer decided to keep the item", ctx));
      case Action::Delete: return ok(p, normal_.delete_return(p.key, ctx));
    }
    return false;
  }

  bool decide(Plan& p, const ActionContext& ctx) {
    // Starts as an error so `r` has a value before a branch assigns one.
    Result<RefundRecord> r = Error{ErrorKind::Internal, ""};
    if (p.deny) {
      r = normal_.deny({p.key, "Damage caused by misuse; outside the return policy"}, ctx);
    } else if (p.refund_type == RefundType::Full) {
      FullRefundApproval in{p.key, {}, false};
      in.given.approved_by = staff();
      in.include_shipping = p.input.shipping_cost > 0 && pick(2) == 0;
      r = normal_.approve_full(in, ctx);
    } else {
      RefundApproval in;
      in.return_key = p.key;
      RefundRecord& f = in.given;
      f.refund_type = p.refund_type;
      f.approved_by = staff();
      const Cents price = p.input.original_price;
      if (p.refund_type == RefundType::Partial) {
        // Integer cents round down: a 7999 price gives a 5599 refund and a 1199 restocking fee.
        f.refund_amount = price * 70 / 100;
        f.restocking_fee = price * 15 / 100;
        f.notes = std::string("Partial refund: item shows wear.");
      } else if (p.refund_type == RefundType::StoreCredit) {
        f.refund_amount = price;
      } else {
        f.refund_amount = 0;
        f.notes = std::string("Replacement unit shipped.");
      }
      r = normal_.approve(in, ctx);
    }
    if (!r) return report(p, r.error());
    p.refund_id = r->refund_id;
    return true;
  }

  template <class T>
  bool ok(Plan& p, const Result<T>& r) {
    return r ? true : report(p, r.error());
  }

  // Always answers false, so a failure logs once and run marks the plan broken.
  bool report(const Plan& p, const Error& e) {
    ops::log_warning("a demo return stopped early", {{"rmaNumber", p.rma_number}, {"error", e.message}});
    return false;
  }

  Policy policy_;
  Workflow normal_, review_;
  int count_;
  Millis now_;
  // A fixed seed makes the draws repeat from run to run, so the same count, time and policy plan
  // the same demo.
  std::mt19937_64 rng_{20260315};
  std::vector<Plan> plans_;
};

}  // namespace

int seed_demo(Store& store, int count, Millis now, const Policy& policy) {
  bool empty = false;
  store.read([&](StoreSession& s) { empty = s.is_empty(); });
  // Seeds only an empty store, so a restart never adds a second set; a count of zero or less makes
  // nothing.
  if (!empty || count <= 0) return 0;
  int made = 0;
  // All writes happen inside one store batch.
  store.batch([&] { made = Seeder(store, count, now, policy).run(); });
  return made;
}

}  // namespace kestrix
