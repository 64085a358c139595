/*
 * Exercises BodyChannel, which a writer fills with a response body and from which pieces are
 * taken, and StreamBudget, the shared byte limit the channel charges while it holds text. The
 * tests show that no piece can be taken before end() is called. They also show that a body past
 * the budget becomes a 503 and stops later writes, and that closing, failing or destroying a
 * channel gives back its bytes. drain() is the reading side used once a channel has ended.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "http/body_channel.hpp"

namespace kestrix::http {

namespace {

// Takes every piece of a finished body; answers the text and the last piece.
std::pair<std::string, BodyChannel::Piece> drain(BodyChannel& channel) {
  // If there is no piece, the test records a failure and returns a default Piece, so drain never
  // loops on an ended channel. The last piece's bytes are not added to text.
  std::string text;
  for (;;) {
    auto piece = channel.take();
    if (!piece) ADD_FAILURE() << "nothing to take from an ended channel";
    if (!piece || piece->last) return {text, piece ? *piece : BodyChannel::Piece{}};
    text += piece->bytes;
  }
}

// Repeats list items until the text holds at least the given number of bytes. The text is highly
// repetitive, so it compresses far below its size.
std::string list_text(std::size_t bytes) {
  std::string text;
  for (int i = 0; text.size() < bytes; ++i) text += "{\"id\":" + std::to_string(i) + ",\"status\":\"RECEIVED\"},";
  return text;
}

}  // namespace

TEST(BodyChannel, TheWholeBodyIsReadBeforeAnyPieceGoesAndArrivesAsWritten) {
  std::atomic<bool> abandon{false};
  // A 1 MiB budget is larger than the 300 KiB body in either coding.
  StreamBudget budget(1 << 20);
  for (const auto coding : {ContentCoding::Identity, ContentCoding::Gzip}) {
    BodyChannel channel(abandon, budget, coding);
    const std::string text = list_text(300 * 1024);
    // Writes in 1000-byte slices. The final slice is shorter, because substr stops at the end of
    // the text.
    for (std::size_t at = 0; at < text.size(); at += 1000) ASSERT_TRUE(channel.write(text.substr(at, 1000)));
    EXPECT_FALSE(channel.take()) << "a piece went before the body was read";
    channel.end(true);
    const auto [sent, last] = drain(channel);
    EXPECT_EQ(sent, text);
    EXPECT_TRUE(last.complete);
  }
  // This is checked after both channels have left scope, so destroying a channel returns whatever
  // it held.
  EXPECT_EQ(budget.held(), 0u);
}

TEST(BodyChannel, UncompressedTextWaitsCompressed) {
  std::atomic<bool> abandon{false};
  StreamBudget budget(1 << 20);
  BodyChannel channel(abandon, budget, ContentCoding::Identity);
  const std::string text = list_text(600 * 1024);
  ASSERT_TRUE(channel.write(text));
  channel.end(true);
  // A 600 KiB identity body must be held in fewer than 153600 bytes, a quarter of its size, so the
  // text is held compressed.
  EXPECT_LT(budget.held(), text.size() / 4);
}

TEST(BodyChannel, ABodyPastTheBudgetIsA503AndLetsGoOfItsBytes) {
  std::atomic<bool> abandon{false};
  // A 256 KiB budget is below the 400 KiB body, and gzip text is held as it is, so the first write
  // must be refused.
  StreamBudget budget(256 * 1024);
  BodyChannel channel(abandon, budget, ContentCoding::Gzip);  // already compressed: kept as it is
  const std::string text = list_text(400 * 1024);
  EXPECT_FALSE(channel.write(text));
  EXPECT_FALSE(channel.write("more")) << "the writer is not stopped";
  // A failure reported after the refusal does not replace it: the last piece still carries 503.
  channel.fail(500, "a failure after the refusal");
  EXPECT_EQ(budget.held(), 0u);
  const auto [sent, last] = drain(channel);
  EXPECT_EQ(sent, "");
  EXPECT_FALSE(last.complete);
  EXPECT_EQ(last.status, 503);
  EXPECT_NE(last.error.find("too busy"), std::string::npos) << last.error;
}

TEST(BodyChannel, AClosedChannelStopsItsWriterAndGivesBackItsBytes) {
  std::atomic<bool> abandon{false};
  StreamBudget budget(1 << 20);
  auto channel = std::make_unique<BodyChannel>(abandon, budget, ContentCoding::Gzip);
  ASSERT_TRUE(channel->write(list_text(200 * 1024)));
  EXPECT_GT(budget.held(), 0u);
  EXPECT_FALSE(budget.full());
  // close() gives the bytes back at once, before the channel is destroyed.
  channel->close();
  EXPECT_EQ(budget.held(), 0u);
  EXPECT_FALSE(channel->write("more"));
}

// With a zero wait, take answers false at once when the amount does not fit. 60 + 60 is over 100,
// while 60 + 40 fills the budget exactly, and only then is full() true.
TEST(StreamBudget, FullOnceItsLimitIsHeld) {
  StreamBudget budget(100);
  EXPECT_TRUE(budget.take(60, std::chrono::milliseconds(0)));
  EXPECT_FALSE(budget.take(60, std::chrono::milliseconds(0)));
  EXPECT_FALSE(budget.full());
  EXPECT_TRUE(budget.take(40, std::chrono::milliseconds(0)));
  EXPECT_TRUE(budget.full());
  budget.give_back(100);
  EXPECT_EQ(budget.held(), 0u);
}

}  // namespace kestrix::http
