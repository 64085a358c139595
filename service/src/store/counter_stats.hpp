#pragma once
// The four statistics from the counters both stores keep exact with triggers ("returns",
// "returns.status.RECEIVED", "refunds.net.PROCESSED", …). Each store reads its counters and its
// count of today's events its own way; what the figures mean is decided here, once.
#include <cstdint>
#include <map>
#include <string>

#include "domain/records.hpp"

namespace kestrix {

using Counters = std::map<std::string, std::int64_t>;

// `all` holds the returns and refunds counters.
ReturnStats return_stats_from(const Counters& all, std::int64_t received_today);
RmaStats rma_stats_from(const Counters& all);
RefundStats refund_stats_from(const Counters& all, std::int64_t processed_today);
InspectionStats inspection_stats_from(const Counters& all, std::int64_t inspected_today);

}  // namespace kestrix
