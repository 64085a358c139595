#pragma once
// Business numbers people read: prefix, year of issue, six-digit sequence per prefix and year.
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrix {

inline constexpr std::string_view RMA_PREFIX = "RMA";
inline constexpr std::string_view INSPECTION_PREFIX = "INS";
inline constexpr std::string_view REFUND_PREFIX = "REF";

std::string business_number(std::string_view prefix, int year, std::int64_t sequence);

}  // namespace kestrix
