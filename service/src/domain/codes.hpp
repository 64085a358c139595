#pragma once
// The service's closed vocabularies as enums, each with its wire names beside it in the order that
// statistics and documentation list them. Text becomes a code only at the edges (request readers,
// row readers); the domain compares and assigns enums.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrix {

enum class ReturnStatus {
  Requested, RmaIssued, InTransit, Received, Inspecting, Approved, Denied, Refunded, Restocked, Disposed };
enum class ReturnReason {
  Defective, WrongItem, NotAsDescribed, ChangedMind, ArrivedLate, DamagedInShipping, MissingParts, Other };
enum class ReturnType { Customer, Supplier, Internal };
enum class RmaStatus { Active, Used, Expired, Cancelled };
enum class Grade { A, B, C, D, F };
enum class Disposition { Restock, Refurbish, Salvage, Dispose, ReturnToSupplier };
enum class RefundStatus { Pending, Approved, Processed, Failed, Cancelled };
enum class RefundType { Full, Partial, StoreCredit, Replacement, None };
enum class Carrier { Usps, Ups, Fedex, Dhl, Other };

namespace codes {

// Wire names by enumerator, and the enumerator the table must end on (so a code added to one
// and not the other fails to compile).
template <class Code>
struct Table;

template <>
struct Table<ReturnStatus> {
  static constexpr std::array<std::string_view, 10> names = {
      "REQUESTED", "RMA_ISSUED", "IN_TRANSIT", "RECEIVED", "INSPECTING",
      "APPROVED",  "DENIED",     "REFUNDED",   "RESTOCKED", "DISPOSED"};
  static constexpr auto last = ReturnStatus::Disposed;
};
template <>
struct Table<ReturnReason> {
  static constexpr std::array<std::string_view, 8> names = {
      "DEFECTIVE",           "WRONG_ITEM",    "NOT_AS_DESCRIBED", "CHANGED_MIND", "ARRIVED_LATE",
      "DAMAGED_IN_SHIPPING", "MISSING_PARTS", "OTHER"};
  static constexpr auto last = ReturnReason::Other;
};
template <>
struct Table<ReturnType> {
  static constexpr std::array<std::string_view, 3> names = {"CUSTOMER_RETURN", "SUPPLIER_RETURN", "INTERNAL_RETURN"};
  static constexpr auto last = ReturnType::Internal;
};
template <>
struct Table<RmaStatus> {
  static constexpr std::array<std::string_view, 4> names = {"ACTIVE", "USED", "EXPIRED", "CANCELLED"};
  static constexpr auto last = RmaStatus::Cancelled;
};
template <>
struct Table<Grade> {
  static constexpr std::array<std::string_view, 5> names = {"A", "B", "C", "D", "F"};
  static constexpr auto last = Grade::F;
};
template <>
struct Table<Disposition> {
  static constexpr std::array<std::string_view, 5> names = {"RESTOCK", "REFURBISH", "SALVAGE", "DISPOSE",
                                                            "RETURN_TO_SUPPLIER"};
  static constexpr auto last = Disposition::ReturnToSupplier;
};
template <>
struct Table<RefundStatus> {
  static constexpr std::array<std::string_view, 5> names = {"PENDING", "APPROVED", "PROCESSED", "FAILED",
                                                            "CANCELLED"};
  static constexpr auto last = RefundStatus::Cancelled;
};
template <>
struct Table<RefundType> {
  static constexpr std::array<std::string_view, 5> names = {"FULL", "PARTIAL", "STORE_CREDIT", "REPLACEMENT", "NONE"};
  static constexpr auto last = RefundType::None;
};
template <>
struct Table<Carrier> {
  static constexpr std::array<std::string_view, 5> names = {"USPS", "UPS", "FEDEX", "DHL", "OTHER"};
  static constexpr auto last = Carrier::Other;
};

template <class Code>
concept Coded = requires { Table<Code>::names; };

template <Coded Code>
inline constexpr std::size_t count = Table<Code>::names.size();

template <Coded Code>
constexpr std::size_t index(Code c) {
  return static_cast<std::size_t>(c);
}

template <Coded Code>
constexpr std::string_view name(Code c) {
  return Table<Code>::names[index(c)];
}

template <Coded Code>
constexpr std::optional<Code> parse(std::string_view text) {
  for (std::size_t i = 0; i < count<Code>; ++i)
    if (Table<Code>::names[i] == text) return static_cast<Code>(i);
  return std::nullopt;
}

// Every code, in table order.
template <Coded Code>
constexpr std::array<Code, count<Code>> all() {
  std::array<Code, count<Code>> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<Code>(i);
  return out;
}

// "A, B, C, D, F": what a refusal of an unknown code offers instead.
template <Coded Code>
std::string listed() {
  std::string out;
  for (auto n : Table<Code>::names) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

template <Coded Code>
constexpr bool table_is_sound() {
  const auto& names = Table<Code>::names;
  if (names.size() != index(Table<Code>::last) + 1) return false;
  for (std::size_t i = 0; i < names.size(); ++i)
    for (std::size_t j = i + 1; j < names.size(); ++j)
      if (names[i] == names[j]) return false;
  return true;
}

static_assert(table_is_sound<ReturnStatus>() && table_is_sound<ReturnReason>() && table_is_sound<ReturnType>() &&
                  table_is_sound<RmaStatus>() && table_is_sound<Grade>() && table_is_sound<Disposition>() &&
                  table_is_sound<RefundStatus>() && table_is_sound<RefundType>() && table_is_sound<Carrier>(),
              "each code table names every enumerator once, in order");

// Counts by code, in table order (statistics).
template <Coded Code>
struct CodeCounts : std::array<std::int64_t, count<Code>> {
  using code_type = Code;
};

// Payment methods are offered as a fixed list but kept as the text the desk chose.
inline constexpr std::array<std::string_view, 6> REFUND_METHODS = {
    "Original Payment", "PayPal", "Credit Card", "Bank Transfer", "Store Credit", "Check"};

std::string_view grade_label(Grade grade);

// A quick inspection decides the disposition from the grade alone.
Disposition disposition_for_grade(Grade grade);

// The carrier code of an RMA for a free-text carrier of a return ("FedEx" → FEDEX, others OTHER).
Carrier carrier_code_for(std::string_view free_text);

}  // namespace codes
}  // namespace kestrix
