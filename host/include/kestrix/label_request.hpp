#pragma once
// The one thing the page may ask of the host beyond showing it: print an RMA's parcel label.
// The page names the RMA and nothing else; the host builds the service's address from its own
// settings, so a page cannot point the host's certificate-bearing connection anywhere else.
#include <optional>
#include <string>
#include <string_view>

namespace kestrix {

// The name the page posts to: window.webkit.messageHandlers.printLabel.postMessage(rmaNumber).
inline constexpr const char* label_print_message = "printLabel";

// True for an RMA number as the service issues it: "RMA-", a four-digit year, "-", and a
// sequence of six to nine digits. Nothing else is accepted, in any case or with any padding.
bool is_rma_number(std::string_view text);

// The service's label address for that RMA ("https://host:port/ravix/rmas/RMA-2026-000123/label"),
// or nullopt when `rma_number` is not one.
std::optional<std::string> label_url(std::string_view service_origin, std::string_view rma_number);

// What the desk says when the service answers the label with `status` rather than a PDF.
std::string label_refusal(unsigned status);

} // namespace kestrix
