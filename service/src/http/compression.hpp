#pragma once
// Content codings for answers: Brotli or gzip, as the request's Accept-Encoding allows. A list
// of returns shrinks to about a tenth, which is most of its time on the wire.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/message.hpp"

namespace kestrix::http {

enum class ContentCoding { Identity, Gzip, Brotli };

// A whole answer is compressed in one go; a streamed one (a list of any length) piece by piece
// while it is read from the database, at settings of its own.
enum class AnswerKind { Whole, Streamed };

// The coding to answer in: the acceptable one with the highest weight; Identity when neither
// is acceptable or the header is absent. On a tie, gzip for a whole answer (at the settings used
// it writes a list several times faster than Brotli, for a third more bytes: speed wins on a
// local network) and Brotli for a streamed one (at its quality it writes a list twice as fast as
// gzip does, in as many bytes).
ContentCoding choose_coding(std::string_view accept_encoding, AnswerKind kind = AnswerKind::Whole);

// The Content-Encoding token ("br", "gzip"); empty for Identity.
std::string_view coding_token(ContentCoding coding);

// Answers shorter than this go as they are: under a few packets, compressing costs more time
// than the bytes it saves.
inline constexpr std::size_t COMPRESS_FROM = 2048;

// Adds `token` to the answer's Vary header, or adds the header.
void add_vary(std::vector<std::pair<std::string, std::string>>& headers, std::string_view token);

// A whole body in one go.
std::string compress(ContentCoding coding, std::string_view body);

// Compresses what it is given on the fly and hands the result to `next`, so a body of any
// length passes through a fixed amount of memory, at the settings for streamed answers.
// `finish` ends the compressed stream.
class CompressingSink final : public BodySink {
 public:
  CompressingSink(BodySink& next, ContentCoding coding);
  ~CompressingSink() override;
  bool write(std::string_view bytes) override;
  bool finish();

 private:
  struct Encoder;
  BodySink& next_;
  std::unique_ptr<Encoder> encoder_;
};

}  // namespace kestrix::http
