/*
 * Builds the 409 conflict for a return, RMA or refund whose status its action may not start from.
 * The text gives the record's kind, number and status, then the allowed statuses joined into an
 * English list with an article, then the action.
 */
#include "domain/transitions.hpp"

#include <string>

namespace kestrix::transitions {

namespace {

// "RECEIVED", "REFUNDED or DENIED", "REQUESTED, RMA_ISSUED or IN_TRANSIT"
template <class Code>
std::string list_of(std::initializer_list<Code> allowed) {
  std::string out;
  std::size_t i = 0;
  for (auto s : allowed) {
    // A separator goes before each name after the first: " or " before the last and ", "
    // otherwise, so {A, B, C} gives "A, B or C".
    if (i > 0) out += (i + 1 == allowed.size()) ? " or " : ", ";
    out += codes::name(s);
    ++i;
  }
  return out;
}

std::string article_for(std::string_view word) {
  // Only the first letter of the whole list is tested, so "REFUNDED or DENIED" takes "a".
  return (!word.empty() && std::string_view("AEIOU").find(word[0]) != std::string_view::npos) ? "an " : "a ";
}

template <class Code>
Status require(std::string_view kind, const std::string& number, Code status, std::initializer_list<Code> allowed,
               std::string_view action) {
  if (is_one_of(status, allowed)) return std::nullopt;
  const std::string allowed_text = list_of(allowed);
  std::string lower_kind(kind);
  // Lowers only the first letter by the ASCII offset, so "Return" reads "return" mid-sentence
  // while "RMA" stays as written.
  if (lower_kind != "RMA") lower_kind[0] = static_cast<char>(lower_kind[0] + 32);
  return conflict(std::string(kind) + " " + number + " is " + std::string(codes::name(status)) + "; only " +
                  article_for(allowed_text) + allowed_text + " " + lower_kind + " can be " + std::string(action));
}

}  // namespace

Status require_return_status(const ReturnRecord& r, std::initializer_list<ReturnStatus> allowed,
                             std::string_view action) {
  return require("Return", r.rma_number, r.status, allowed, action);
}

Status require_rma_status(const RmaRecord& r, std::initializer_list<RmaStatus> allowed, std::string_view action) {
  return require("RMA", r.rma_number, r.status, allowed, action);
}

Status require_refund_status(const RefundRecord& r, std::initializer_list<RefundStatus> allowed,
                             std::string_view action) {
  return require("Refund", r.refund_id, r.status, allowed, action);
}

}  // namespace kestrix::transitions
