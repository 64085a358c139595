#pragma once
// Instants are milliseconds since the epoch in UTC; the wire shows them as ISO 8601 with "Z".
#include <cstdint>
#include <string>

namespace kestrix {

using Millis = std::int64_t;

inline constexpr Millis MILLIS_PER_DAY = 86'400'000;

Millis now_millis();
std::string iso_utc(Millis t);  // 2026-03-07T02:00:00.000Z
Millis start_of_utc_day(Millis t);
int utc_year(Millis t);

}  // namespace kestrix
