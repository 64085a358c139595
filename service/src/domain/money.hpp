#pragma once
// Money lives as whole cents; the wire carries JSON numbers of dollars.
#include <cstdint>
#include <optional>

namespace kestrix {

using Cents = std::int64_t;

// The largest amount accepted on the wire; far above any return and far below where a double
// stops holding whole cents exactly.
inline constexpr Cents MAX_CENTS = 100'000'000'000;  // one billion dollars

// Dollars as sent by a client → cents. Nothing for a negative, non-finite, oversized amount or
// one with more than two decimals (floating noise below a thousandth of a cent is forgiven).
std::optional<Cents> cents_from_dollars(double dollars);

double dollars_from_cents(Cents cents);

}  // namespace kestrix
