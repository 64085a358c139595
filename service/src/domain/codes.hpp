#pragma once
// The service's fixed vocabularies, in the order that statistics and documentation list them.
#include <array>
#include <optional>
#include <string_view>

namespace kestrix::codes {

inline constexpr std::array<std::string_view, 10> RETURN_STATUSES = {
    "REQUESTED", "RMA_ISSUED", "IN_TRANSIT", "RECEIVED", "INSPECTING",
    "APPROVED",  "DENIED",     "REFUNDED",   "RESTOCKED", "DISPOSED"};
inline constexpr std::array<std::string_view, 8> RETURN_REASONS = {
    "DEFECTIVE",           "WRONG_ITEM",    "NOT_AS_DESCRIBED", "CHANGED_MIND", "ARRIVED_LATE",
    "DAMAGED_IN_SHIPPING", "MISSING_PARTS", "OTHER"};
inline constexpr std::array<std::string_view, 3> RETURN_TYPES = {"CUSTOMER_RETURN", "SUPPLIER_RETURN",
                                                                 "INTERNAL_RETURN"};
inline constexpr std::array<std::string_view, 5> DISPOSITIONS = {"RESTOCK", "REFURBISH", "SALVAGE", "DISPOSE",
                                                                 "RETURN_TO_SUPPLIER"};
inline constexpr std::array<std::string_view, 5> REFUND_TYPES = {"FULL", "PARTIAL", "STORE_CREDIT", "REPLACEMENT",
                                                                 "NONE"};
inline constexpr std::array<std::string_view, 5> GRADES = {"A", "B", "C", "D", "F"};
inline constexpr std::array<std::string_view, 5> GRADE_LABELS = {
    "A - Like New", "B - Minor Issues", "C - Noticeable Wear", "D - Significant Issues", "F - Non-functional"};
inline constexpr std::array<std::string_view, 5> CARRIERS = {"USPS", "UPS", "FEDEX", "DHL", "OTHER"};
inline constexpr std::array<std::string_view, 4> RMA_STATUSES = {"ACTIVE", "USED", "EXPIRED", "CANCELLED"};
inline constexpr std::array<std::string_view, 5> REFUND_STATUSES = {"PENDING", "APPROVED", "PROCESSED", "FAILED",
                                                                     "CANCELLED"};
inline constexpr std::array<std::string_view, 6> REFUND_METHODS = {
    "Original Payment", "PayPal", "Credit Card", "Bank Transfer", "Store Credit", "Check"};

template <std::size_t N>
constexpr bool contains(const std::array<std::string_view, N>& table, std::string_view code) {
  for (auto c : table)
    if (c == code) return true;
  return false;
}

template <std::size_t N>
constexpr std::optional<std::size_t> index_of(const std::array<std::string_view, N>& table, std::string_view code) {
  for (std::size_t i = 0; i < N; ++i)
    if (table[i] == code) return i;
  return std::nullopt;
}

std::string_view grade_label(std::string_view grade);

// A quick inspection decides the disposition from the grade alone.
std::string_view disposition_for_grade(std::string_view grade);

// The carrier code of an RMA for a free-text carrier of a return ("FedEx" → FEDEX, others OTHER).
std::string_view carrier_code_for(std::string_view free_text);

}  // namespace kestrix::codes
