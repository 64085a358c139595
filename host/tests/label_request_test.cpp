#include "kestrix/label_request.hpp"

#include <gtest/gtest.h>

namespace kestrix {
namespace {

TEST(LabelRequest, BuildsTheServiceLabelAddressForAnRmaNumber) {
    EXPECT_EQ(label_url("https://returns.example:8443", "RMA-2026-000123"),
              "https://returns.example:8443/ravix/rmas/RMA-2026-000123/label");
    // A sequence grows a digit past 999999 in one year.
    EXPECT_EQ(label_url("https://127.0.0.1:8443", "RMA-2026-1000000"),
              "https://127.0.0.1:8443/ravix/rmas/RMA-2026-1000000/label");
}

// Whatever the page sends that is not exactly an RMA number never becomes part of an address.
TEST(LabelRequest, RefusesAnythingButAnRmaNumber) {
    for (const char* text : {"", "RMA-2026-00012", "RMA-2026-0001234567", "rma-2026-000123", " RMA-2026-000123",
                             "RMA-2026-000123 ", "RMA-26-000123", "RMA-2026_000123", "RMA-2026-000123/../../x",
                             "RMA-2026-00012%2F", "RMA-2026-000123?x=1", "RMA-2026-000123#x", "INS-2026-000123",
                             "42", "RMA-2026-0001\n23", "RMA-２０２６-000123"}) {
        EXPECT_FALSE(is_rma_number(text)) << text;
        EXPECT_FALSE(label_url("https://returns.example", text)) << text;
    }
}

TEST(LabelRequest, SaysWhyTheServiceSentNoLabel) {
    EXPECT_NE(label_refusal(409).find("no longer active"), std::string::npos);
    EXPECT_NE(label_refusal(404).find("no such RMA"), std::string::npos);
    EXPECT_NE(label_refusal(502).find("HTTP 502"), std::string::npos);
}

} // namespace
} // namespace kestrix
