/*
 * Converts between dollar doubles and whole cents, refusing amounts that cents cannot hold
 * exactly.
 */
#include "domain/money.hpp"

#include <cmath>

namespace kestrix {

std::optional<Cents> cents_from_dollars(double dollars) {
  if (!std::isfinite(dollars) || dollars < 0) return std::nullopt;
  const double scaled = dollars * 100.0;
  if (scaled > static_cast<double>(MAX_CENTS)) return std::nullopt;
  const double whole = std::round(scaled);
  // Rejects a third decimal: 12.345 scales to about 1234.5, off by 0.5.
  if (std::fabs(scaled - whole) > 1e-6) return std::nullopt;
  return static_cast<Cents>(whole);
}

double dollars_from_cents(Cents cents) { return static_cast<double>(cents) / 100.0; }

}  // namespace kestrix
