#pragma once
// Instants are milliseconds since the epoch in UTC; the wire shows them as ISO 8601 with "Z".
#include <array>
#include <cstdint>
#include <string>

namespace kestrix {

using Millis = std::int64_t;

inline constexpr Millis MILLIS_PER_DAY = 86'400'000;

Millis now_millis();
std::string iso_utc(Millis t);  // 2026-03-07T02:00:00.000Z
// The same into a buffer of its own: answers write hundreds per list, without an allocation each.
using IsoText = std::array<char, 24>;
void iso_utc_into(Millis t, IsoText& out);
Millis start_of_utc_day(Millis t);
int utc_year(Millis t);

}  // namespace kestrix
