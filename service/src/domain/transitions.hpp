#pragma once
// Which status each workflow action starts from, and the 409 text when it does not.
#include <initializer_list>
#include <string>
#include <string_view>

#include "domain/errors.hpp"
#include "domain/records.hpp"

namespace kestrix::transitions {

// "Return RMA-2026-000123 is REFUNDED; only a RECEIVED return can be inspected"
Status require_return_status(const ReturnRecord& r, std::initializer_list<std::string_view> allowed,
                             std::string_view action);
Status require_rma_status(const RmaRecord& r, std::initializer_list<std::string_view> allowed,
                          std::string_view action);
Status require_refund_status(const RefundRecord& r, std::initializer_list<std::string_view> allowed,
                             std::string_view action);

inline const std::initializer_list<std::string_view> BEFORE_RECEIPT = {"REQUESTED", "RMA_ISSUED", "IN_TRANSIT"};
inline const std::initializer_list<std::string_view> DECIDED = {"REFUNDED", "DENIED"};
inline const std::initializer_list<std::string_view> FINAL_STEPS = {"RESTOCKED", "DISPOSED"};

bool is_one_of(std::string_view status, std::initializer_list<std::string_view> allowed);

}  // namespace kestrix::transitions
