#include "http/compression.hpp"

#include <brotli/encode.h>
#include <zlib.h>

#include <array>
#include <cctype>
#include <charconv>
#include <stdexcept>

namespace kestrix::http {

namespace {

// Lists are compressed while they are written out, so speed counts as much as size. On the RMA
// list Brotli 4 reaches 8.3% of the text at twice the speed of Brotli 5 (7.6%), and gzip 1
// reaches 12.4% at 3.6 times the speed of gzip 6 (10.8%).
constexpr int BROTLI_QUALITY = 4;
// A streamed list is the longest answer there is, and its compression a third of the time its
// writer takes: Brotli 1 reaches gzip 1's 12.4% of the RMA list in half its time, and emits
// its first bytes after 32 KiB of text where Brotli 4 holds back the first 2 MiB.
constexpr int BROTLI_STREAM_QUALITY = 1;
constexpr int BROTLI_WINDOW_BITS = 20;  // a 1 MiB window: larger gains little on records this size
constexpr int GZIP_LEVEL = 1;
constexpr std::size_t OUT_BLOCK = 32 * 1024;

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The weight of one Accept-Encoding element ("gzip;q=0.5"): 1 without a q, 0 for a q that
// cannot be read (a client that garbles it has not clearly asked for the coding).
double weight_of(std::string_view params) {
  while (!params.empty()) {
    const auto semi = params.find(';');
    auto param = trim(params.substr(0, semi));
    params = semi == std::string_view::npos ? std::string_view() : params.substr(semi + 1);
    if (param.size() < 2 || std::tolower(static_cast<unsigned char>(param[0])) != 'q' || param[1] != '=') continue;
    param.remove_prefix(2);
    double q = 0;
    const auto [end, ec] = std::from_chars(param.data(), param.data() + param.size(), q);
    if (ec != std::errc() || end != param.data() + param.size() || q < 0 || q > 1) return 0;
    return q;
  }
  return 1;
}

class Coder {
 public:
  virtual ~Coder() = default;
  // Feeds `in` (all of it) and appends whatever compressed output is ready to `out`.
  virtual void feed(std::string_view in, bool last, std::string& out) = 0;
};

class GzipEncoder final : public Coder {
 public:
  GzipEncoder() {
    // 15 window bits plus 16: a gzip header and trailer around the deflate stream.
    if (deflateInit2(&z_, GZIP_LEVEL, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw std::runtime_error("cannot start gzip compression");
  }
  ~GzipEncoder() override { deflateEnd(&z_); }

  void feed(std::string_view in, bool last, std::string& out) override {
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z_.avail_in = static_cast<uInt>(in.size());
    const int flush = last ? Z_FINISH : Z_NO_FLUSH;
    for (;;) {
      std::array<char, OUT_BLOCK> block;
      z_.next_out = reinterpret_cast<Bytef*>(block.data());
      z_.avail_out = static_cast<uInt>(block.size());
      const int rc = deflate(&z_, flush);
      if (rc == Z_STREAM_ERROR) throw std::runtime_error("gzip compression failed");
      out.append(block.data(), block.size() - z_.avail_out);
      if (last ? rc == Z_STREAM_END : (z_.avail_in == 0 && z_.avail_out != 0)) break;
    }
  }

 private:
  z_stream z_{};
};

class BrotliEncoder final : public Coder {
 public:
  explicit BrotliEncoder(int quality) : state_(BrotliEncoderCreateInstance(nullptr, nullptr, nullptr)) {
    if (!state_) throw std::runtime_error("cannot start Brotli compression");
    BrotliEncoderSetParameter(state_, BROTLI_PARAM_QUALITY, static_cast<std::uint32_t>(quality));
    BrotliEncoderSetParameter(state_, BROTLI_PARAM_LGWIN, BROTLI_WINDOW_BITS);
    BrotliEncoderSetParameter(state_, BROTLI_PARAM_MODE, BROTLI_MODE_TEXT);
  }
  ~BrotliEncoder() override { BrotliEncoderDestroyInstance(state_); }

  void feed(std::string_view in, bool last, std::string& out) override {
    auto next_in = reinterpret_cast<const std::uint8_t*>(in.data());
    std::size_t avail_in = in.size();
    const auto op = last ? BROTLI_OPERATION_FINISH : BROTLI_OPERATION_PROCESS;
    for (;;) {
      std::size_t avail_out = 0;
      if (!BrotliEncoderCompressStream(state_, op, &avail_in, &next_in, &avail_out, nullptr, nullptr))
        throw std::runtime_error("Brotli compression failed");
      std::size_t size = 0;
      const auto* bytes = BrotliEncoderTakeOutput(state_, &size);
      out.append(reinterpret_cast<const char*>(bytes), size);
      if (BrotliEncoderHasMoreOutput(state_)) continue;
      if (last ? BrotliEncoderIsFinished(state_) : avail_in == 0) break;
    }
  }

 private:
  BrotliEncoderState* state_;
};

std::unique_ptr<Coder> make_encoder(ContentCoding coding, AnswerKind kind) {
  if (coding == ContentCoding::Brotli)
    return std::make_unique<BrotliEncoder>(kind == AnswerKind::Streamed ? BROTLI_STREAM_QUALITY : BROTLI_QUALITY);
  if (coding == ContentCoding::Gzip) return std::make_unique<GzipEncoder>();
  return nullptr;
}

}  // namespace

ContentCoding choose_coding(std::string_view accept_encoding, AnswerKind kind) {
  // Absent, a coding is not acceptable; "*" stands for every coding not named.
  double br = -1, gzip = -1, any = -1;
  while (!accept_encoding.empty()) {
    const auto comma = accept_encoding.find(',');
    const auto element = accept_encoding.substr(0, comma);
    accept_encoding = comma == std::string_view::npos ? std::string_view() : accept_encoding.substr(comma + 1);
    const auto semi = element.find(';');
    const auto name = trim(element.substr(0, semi));
    const double q = semi == std::string_view::npos ? 1 : weight_of(element.substr(semi + 1));
    if (iequals(name, "br"))
      br = q;
    else if (iequals(name, "gzip") || iequals(name, "x-gzip"))
      gzip = std::max(gzip, q);
    else if (name == "*")
      any = q;
  }
  if (br < 0) br = any;
  if (gzip < 0) gzip = any;
  if (br <= 0 && gzip <= 0) return ContentCoding::Identity;
  if (br == gzip) return kind == AnswerKind::Streamed ? ContentCoding::Brotli : ContentCoding::Gzip;
  return br > gzip ? ContentCoding::Brotli : ContentCoding::Gzip;
}

std::string_view coding_token(ContentCoding coding) {
  switch (coding) {
    case ContentCoding::Brotli:
      return "br";
    case ContentCoding::Gzip:
      return "gzip";
    case ContentCoding::Identity:
      break;
  }
  return {};
}

void add_vary(std::vector<std::pair<std::string, std::string>>& headers, std::string_view token) {
  for (auto& [name, value] : headers) {
    if (!iequals(name, "Vary")) continue;
    value += ", ";
    value += token;
    return;
  }
  headers.emplace_back("Vary", std::string(token));
}

std::string compress(ContentCoding coding, std::string_view body) {
  auto encoder = make_encoder(coding, AnswerKind::Whole);
  if (!encoder) return std::string(body);
  std::string out;
  out.reserve(body.size() / 4 + 64);
  encoder->feed(body, true, out);
  return out;
}

struct CompressingSink::Encoder {
  std::unique_ptr<Coder> impl;
  std::string out;
};

CompressingSink::CompressingSink(BodySink& next, ContentCoding coding)
    : next_(next), encoder_(std::make_unique<Encoder>(Encoder{make_encoder(coding, AnswerKind::Streamed), {}})) {}

CompressingSink::~CompressingSink() = default;

bool CompressingSink::write(std::string_view bytes) {
  if (!encoder_->impl) return next_.write(bytes);
  encoder_->out.clear();
  encoder_->impl->feed(bytes, false, encoder_->out);
  return encoder_->out.empty() || next_.write(encoder_->out);
}

bool CompressingSink::finish() {
  if (!encoder_->impl) return true;
  encoder_->out.clear();
  encoder_->impl->feed({}, true, encoder_->out);
  return encoder_->out.empty() || next_.write(encoder_->out);
}

}  // namespace kestrix::http
