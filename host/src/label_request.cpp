/*
 * Checks RMA numbers, builds the service URL of an RMA's label from them, and turns an HTTP status
 * of a refused label request into a message for the user.
 */
#include "kestrix/label_request.hpp"

namespace kestrix {
namespace {

bool all_digits(std::string_view text) {
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

} // namespace

// The form is "RMA-", four digits, "-", then the sequence. The length limits of 15 and 18 leave 6
// to 9 sequence digits. A string of 14 or 19 characters is refused before any digit is checked.
bool is_rma_number(std::string_view text) {
    constexpr std::string_view prefix = "RMA-";
    if (text.size() < 15 || text.size() > 18 || text.substr(0, prefix.size()) != prefix) return false;
    const std::string_view year = text.substr(4, 4);
    const std::string_view sequence = text.substr(9);
    return all_digits(year) && text[8] == '-' && all_digits(sequence);
}

// The number is checked before it is spliced into the URL path, so no other text reaches the
// request.
std::optional<std::string> label_url(std::string_view service_origin, std::string_view rma_number) {
    if (!is_rma_number(rma_number)) return std::nullopt;
    return std::string(service_origin) + "/ravix/rmas/" + std::string(rma_number) + "/label";
}

// Statuses not listed here, including success codes, fall to the generic message with the number
// shown.
std::string label_refusal(unsigned status) {
    switch (status) {
    case 404: return "The service has no such RMA, so there is no label to print.";
    case 409: return "This RMA is no longer active: only an active RMA has a label.";
    case 403: return "The service refused this desk: check the desk certificate.";
    default: return "The service did not send the label (HTTP " + std::to_string(status) + ").";
    }
}

} // namespace kestrix
