#include "http/session.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>

#include "http/body_channel.hpp"
#include "http/compression.hpp"
#include "http/errors.hpp"
#include "http/host_check.hpp"
#include "http/proxy_header.hpp"
#include "http/tls_context.hpp"
#include "ops/json_log.hpp"
#include "ops/loopback.hpp"
#include "ops/metrics.hpp"
#include "ops/refusal_log.hpp"

namespace kestrix::http {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// A client gets this long to send a whole request (and an idle keep-alive connection this
// long before it is closed); a slow writer cannot hold a connection open for ever.
constexpr auto READ_TIMEOUT = std::chrono::seconds(15);
constexpr auto WRITE_TIMEOUT = std::chrono::seconds(30);
// A new connection must have sent its first request's headers (after the TLS handshake) this
// soon: an honest client does so at once, and a flood of connections that never do cannot
// hold their places for long.
constexpr auto FIRST_HEADERS_TIMEOUT = std::chrono::seconds(5);
constexpr std::size_t HEADER_LIMIT = 16 * 1024;
constexpr std::size_t DRAIN_BYTES = 4 * 1024 * 1024;

// An address as logs and the audit trail show it: an IPv4 client on a dual-stack socket is
// shown as IPv4.
std::string address_text(const net::ip::address& a) {
  if (a.is_v6() && a.to_v6().is_v4_mapped()) return net::ip::make_address_v4(net::ip::v4_mapped, a.to_v6()).to_string();
  return a.to_string();
}

template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
 public:
  Session(tcp::socket&& socket, ServerShared& shared) requires std::is_same_v<Stream, beast::tcp_stream>
      : stream_(std::move(socket)), shared_(shared), first_bytes_timer_(stream_.get_executor()) {}
  Session(tcp::socket&& socket, net::ssl::context& tls, ServerShared& shared)
      requires(!std::is_same_v<Stream, beast::tcp_stream>)
      : stream_(std::move(socket), tls), shared_(shared), first_bytes_timer_(stream_.get_executor()) {}

  ~Session() {
    if (channel_) channel_->close();
    end_request();
  }

  void run() {
    net::dispatch(stream_.get_executor(), [self = this->shared_from_this()] { self->start(); });
  }

 private:
  void start() {
    connected_ = std::chrono::steady_clock::now();
    auto& socket = beast::get_lowest_layer(stream_).socket();
    beast::error_code ec;
    const auto local = socket.local_endpoint(ec);
    local_loopback_ = !ec && ops::is_loopback_address(local.address().to_string());
    const auto remote = socket.remote_endpoint(ec);
    if (!ec) {
      caller_.address = address_text(remote.address());
      peer_port_ = remote.port();
    }
    slot_ = shared_.connections.admit([weak = this->weak_from_this()] {
      if (auto self = weak.lock()) net::post(self->stream_.get_executor(), [self] { self->shed(); });
    });
    if (!slot_) return;  // every place is answering a request: this connection is refused
    beast::get_lowest_layer(stream_).expires_at(connected_ + FIRST_HEADERS_TIMEOUT);
    const auto& balancers = shared_.proxy_from;
    if (std::find(balancers.begin(), balancers.end(), caller_.address) != balancers.end())
      return read_proxy_header(PROXY_V2_FIXED);
    watch_first_bytes();
  }

  // A balancer's connection: exactly the header is read, and the rest (the desk's TLS
  // handshake) is left for the session.
  void read_proxy_header(std::size_t want) {
    const std::size_t have = proxy_bytes_.size();
    proxy_bytes_.resize(want);
    net::async_read(beast::get_lowest_layer(stream_), net::buffer(proxy_bytes_.data() + have, want - have),
                    beast::bind_front_handler(&Session::on_proxy_bytes, this->shared_from_this()));
  }

  void on_proxy_bytes(beast::error_code ec, std::size_t) {
    if (ec) return;  // time-out or gone before the header was whole
    const auto header = parse_proxy_header(proxy_bytes_);
    switch (header.verdict) {
      case ProxyHeader::Verdict::NeedMore:
        return read_proxy_header(header.length);
      case ProxyHeader::Verdict::Bad:
        return refuse("a balancer's connection without a usable PROXY header: " + header.why);
      case ProxyHeader::Verdict::Proxied:
        caller_.address = header.source;
        peer_port_ = header.source_port;
        break;
      case ProxyHeader::Verdict::Local:  // the balancer's own health check
        break;
    }
    proxied_ = true;
    proxy_bytes_ = {};
    begin_session();
  }

  // Anyone else: a connection that starts with a PROXY header is trying to pass for a desk it
  // is not. The first bytes are only looked at, and stay for the session to read.
  void watch_first_bytes() {
    first_bytes_timer_.expires_at(connected_ + FIRST_HEADERS_TIMEOUT);
    first_bytes_timer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
      if (!ec) self->shed();
    });
    beast::get_lowest_layer(stream_).socket().async_wait(
        tcp::socket::wait_read, beast::bind_front_handler(&Session::on_first_bytes, this->shared_from_this()));
  }

  void on_first_bytes(beast::error_code ec) {
    first_bytes_timer_.cancel();
    if (ec) return;
    std::array<char, 16> first{};
    const std::size_t n =
        beast::get_lowest_layer(stream_).socket().receive(net::buffer(first), tcp::socket::message_peek, ec);
    if (ec || n == 0) return;
    if (looks_like_proxy_header(std::string_view(first.data(), n)))
      return refuse("a PROXY header from an address that --proxy-from does not name");
    begin_session();
  }

  void begin_session() {
    // Only a program on this machine reaches a loopback address directly; through a balancer
    // anyone may, and where desk certificates are demanded a desk is all a connection proves.
    loopback_ = local_loopback_ && !proxied_ && !shared_.desk_certificates;
    if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
      do_read();
    } else {
      stream_.async_handshake(net::ssl::stream_base::server,
                              beast::bind_front_handler(&Session::on_handshake, this->shared_from_this()));
    }
  }

  void refuse(const std::string& reason) {
    if (!shared_.stopping) ops::refusal_log().refused(caller_.address, peer_port_, reason);
    shed();
  }

  void on_handshake(beast::error_code ec) {
    if (ec) return log_refusal(ec);  // nothing to answer: the client never got a session
    if constexpr (!std::is_same_v<Stream, beast::tcp_stream>) {
      auto seen = peer_certificate(stream_.native_handle());
      health_check_only_ = seen.health_check;
      if (!seen.health_check) {
        caller_.desk = std::move(seen.name);
        caller_.desk_issuer = std::move(seen.issuer_fingerprint);
        caller_.desk_serial = std::move(seen.serial);
      }
    }
    do_read();
  }

  // Which desk failed and why, counted per peer and reason so that a flood of refusals leaves
  // room in the log for the desks' own lines.
  void log_refusal(beast::error_code ec) {
    if constexpr (!std::is_same_v<Stream, beast::tcp_stream>) {
      if (shared_.stopping) return;
      const unsigned long tls_error =
          ec.category() == net::error::get_ssl_category() ? static_cast<unsigned int>(ec.value()) : 0;
      ops::metrics().handshake_refused();
      const auto reason = handshake_refusal(stream_.native_handle(), tls_error, ec.message());
      ops::refusal_log().refused(caller_.address, peer_port_, reason);
    }
  }

  void do_read() {
    parser_.emplace();
    parser_->body_limit(BODY_LIMIT);
    parser_->header_limit(HEADER_LIMIT);
    if (answered_)
      beast::get_lowest_layer(stream_).expires_after(READ_TIMEOUT);
    else
      beast::get_lowest_layer(stream_).expires_at(connected_ + FIRST_HEADERS_TIMEOUT);
    bhttp::async_read_header(stream_, buffer_, *parser_,
                             beast::bind_front_handler(&Session::on_header, this->shared_from_this()));
  }

  // From its header on, a request counts as in flight: a shutdown lets it finish.
  void on_header(beast::error_code ec, std::size_t) {
    if (ec) return on_read(ec, 0);
    // The first request's body keeps the usual allowance, counted from the connection's start.
    if (!answered_) beast::get_lowest_layer(stream_).expires_at(connected_ + READ_TIMEOUT);
    begin_request();
    bhttp::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::on_read, this->shared_from_this()));
  }

  void begin_request() {
    if (!counted_) ++shared_.in_flight;
    counted_ = true;
  }
  void end_request() {
    if (counted_) --shared_.in_flight;
    counted_ = false;
  }

  void on_read(beast::error_code ec, std::size_t) {
    started_ = std::chrono::steady_clock::now();
    if (ec == bhttp::error::end_of_stream) return do_close();
    if (ec == bhttp::error::body_limit) {
      return answer_failure(413, "Request body is larger than 64 KiB");
    }
    if (ec && ec.category() == bhttp::make_error_code(bhttp::error::end_of_stream).category() && ec != bhttp::error::partial_message) {
      return answer_failure(400, "Malformed HTTP request");
    }
    if (ec) return end_request();  // time-out, reset or cancelled: the connection is gone
    ConnectionTable::serving(slot_);
    handle(parser_->get());
  }

  void handle(const bhttp::request<bhttp::string_body>& req) {
    Request r;
    r.method = std::string(req.method_string());
    r.target = std::string(req.target());
    r.body = req.body();
    if (auto it = req.find(bhttp::field::origin); it != req.end()) r.origin = std::string(it->value());
    r.caller = caller_;
    r.local_loopback = loopback_;
    r.health_check_only = health_check_only_;
    request_id_ = ops::new_request_id();
    if (auto it = req.find(bhttp::field::accept_encoding); it != req.end())
      r.accept_encoding = std::string(it->value());
    coding_ = choose_coding(r.accept_encoding);
    streamed_coding_ = choose_coding(r.accept_encoding, AnswerKind::Streamed);
    begin_request();
    Response out;
    // Two Host headers leave open which site is meant, and a proxy in front may have read the
    // other one; HTTP/1.1 asks for a 400.
    if (req.count(bhttp::field::host) > 1) {
      out = Response{400, error_body("A request names one host: it has more than one Host header"), {}, {}, {}, {}};
    } else if (shared_.check_host && !host_names_address(req[bhttp::field::host], shared_.host_address, shared_.host_port)) {
      out = Response{
          421, error_body("This address answers only requests for its own name (the Host header)"), {}, {}, {}, {}};
    } else if (req.method() == bhttp::verb::options) {
      out = shared_.cors.preflight(r);
    } else if (shared_.cors.refuses(r)) {
      out = shared_.cors.refusal();
    } else {
      out = shared_.router.handle(r);
      shared_.cors.decorate(r, out);
    }
    route_ = out.route.empty() ? shared_.router.route_of(r.target) : out.route;
    send(std::move(out), req.keep_alive(), r.method, r.target);
  }

  void answer_failure(int status, const char* message) {
    begin_request();
    const auto& req = parser_->get();
    coding_ = ContentCoding::Identity;
    request_id_ = ops::new_request_id();
    route_ = shared_.router.route_of(req.target());
    send(Response{status, error_body(message), {}, {}, {}, {}}, false, std::string(req.method_string()),
         std::string(req.target()));
  }

  template <class Message>
  void set_headers(Message& m, Response& out, bool has_body, bool compressed) {
    m.version(11);
    m.result(static_cast<unsigned>(out.status));
    if (has_body) {
      m.set(bhttp::field::content_type,
            out.content_type.empty() ? std::string_view("application/json; charset=utf-8") : out.content_type);
      // Whether an answer is compressed depends on the request's Accept-Encoding.
      add_vary(out.headers, "Accept-Encoding");
    }
    if (compressed) m.set(bhttp::field::content_encoding, coding_token(coding_));
    m.set(bhttp::field::cache_control, "no-store");
    for (auto& [name, value] : out.headers) m.insert(name, value);
  }

  void send(Response out, bool keep_alive, const std::string& method, const std::string& target) {
    if (out.status == NO_ANSWER) {
      log(method, target, NO_ANSWER);
      end_request();
      return shed();
    }
    out.headers.emplace_back("X-Request-Id", request_id_);
    if (out.stream) return send_streamed(std::move(out), keep_alive, method, target);
    res_ = {};
    const bool compressed = coding_ != ContentCoding::Identity && out.body.size() >= COMPRESS_FROM;
    set_headers(res_, out, !out.body.empty(), compressed);
    res_.body() = compressed ? compress(coding_, out.body) : std::move(out.body);
    res_.keep_alive(keep_alive && !shared_.stopping);
    res_.prepare_payload();
    log(method, target, out.status);
    beast::get_lowest_layer(stream_).expires_after(WRITE_TIMEOUT);
    bhttp::async_write(stream_, res_, beast::bind_front_handler(&Session::on_write, this->shared_from_this()));
  }

  // The body is written by a thread of its own from the database into the channel, where it
  // waits for the client, and sent in chunks at the client's pace; the request stays in flight
  // until the last chunk is out. The header waits for the first piece, which comes once the
  // whole body is read: a read that fails still gets its 500 (or a 503 when the bodies waiting
  // leave no room).
  void send_streamed(Response out, bool keep_alive, const std::string& method, const std::string& target) {
    coding_ = streamed_coding_;
    head_ = {};
    set_headers(head_, out, true, coding_ != ContentCoding::Identity);
    head_.keep_alive(keep_alive && !shared_.stopping);
    head_.chunked(true);
    head_sent_ = false;
    stream_keep_alive_ = keep_alive;
    stream_method_ = method;
    stream_target_ = target;
    if (shared_.writers) channel_ = std::make_shared<BodyChannel>(shared_.abandon, shared_.writers->budget(), coding_);
    if (!channel_ || !shared_.writers->start(channel_, std::move(out.stream), coding_)) {
      channel_.reset();
      coding_ = ContentCoding::Identity;
      return send(Response{503, error_body(TOO_BUSY), {}, {}, {}, {}}, keep_alive, method, target);
    }
    send_next_piece();
  }

  void on_piece_written(beast::error_code ec, std::size_t) {
    if (ec) {
      channel_->close();
      channel_.reset();
      return end_request();
    }
    send_next_piece();
  }

  void send_next_piece() {
    auto piece = channel_->take();
    if (!piece) {
      channel_->when_ready([self = this->shared_from_this()] {
        net::post(self->stream_.get_executor(), [self] { self->send_next_piece(); });
      });
      return;
    }
    if (!head_sent_) {
      if (piece->last && !piece->complete) {
        channel_.reset();
        coding_ = ContentCoding::Identity;
        if (piece->error.empty()) piece->error = error_body("The service could not complete the request");
        return send(Response{piece->status, std::move(piece->error), {}, {}, {}, {}}, stream_keep_alive_,
                    stream_method_, stream_target_);
      }
      head_sent_ = true;
      log(stream_method_, stream_target_, static_cast<int>(head_.result_int()));
      first_piece_ = std::move(*piece);
      head_serializer_.emplace(head_);
      beast::get_lowest_layer(stream_).expires_after(WRITE_TIMEOUT);
      return bhttp::async_write_header(stream_, *head_serializer_,
                                       [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                                         if (ec) return self->on_piece_written(ec, 0);
                                         self->send_piece(std::move(*self->first_piece_));
                                       });
    }
    send_piece(std::move(*piece));
  }

  void send_piece(BodyChannel::Piece piece) {
    first_piece_.reset();
    beast::get_lowest_layer(stream_).expires_after(WRITE_TIMEOUT);
    if (!piece.last) {
      piece_ = std::move(piece.bytes);
      return net::async_write(stream_, bhttp::make_chunk(net::buffer(piece_)),
                              beast::bind_front_handler(&Session::on_piece_written, this->shared_from_this()));
    }
    channel_.reset();
    // A body cut short ends without its last chunk: the client sees a failed transfer, never
    // a short list it could take for the whole.
    if (!piece.complete) return end_request();
    net::async_write(stream_, bhttp::make_chunk_last(),
                     [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                       self->end_request();
                       if (ec) return;
                       if (!self->head_.keep_alive()) return self->do_close();
                       self->next_request();
                     });
  }

  // One line per request, and its count and time in the metrics: the route's template, never
  // the path (it carries keys), the query, a body or anything a customer typed.
  void log(const std::string& method, const std::string&, int status) const {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    ops::metrics().request_done(route_, status, seconds);
    ops::log_request({request_id_, method, route_, status, seconds * 1000.0, caller_.desk, caller_.address});
  }

  void on_write(beast::error_code ec, std::size_t) {
    end_request();
    if (ec) return;
    if (!res_.keep_alive()) return do_close();
    next_request();
  }

  void next_request() {
    answered_ = true;
    ConnectionTable::waiting(slot_);
    do_read();
  }

  // Another connection needs the place: closing the socket ends whatever waits on it.
  void shed() {
    beast::error_code ignored;
    beast::get_lowest_layer(stream_).socket().close(ignored);
  }

  void do_close() {
    if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
      beast::error_code ec;
      stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
      drain(0);
    } else {
      drain(0);
    }
  }

  void finish_tls() {
    if constexpr (!std::is_same_v<Stream, beast::tcp_stream>) {
      beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(2));
      stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
    }
  }

  // Reads and drops what the client still sends after our last answer (the rest of a body we
  // refused): closing with unread data would reset the connection and could destroy that
  // answer before the client reads it. Bounded in time and bytes.
  void drain(std::size_t so_far) {
    if (so_far > DRAIN_BYTES) return finish_tls();
    beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(2));
    stream_.async_read_some(net::buffer(discard_), [self = this->shared_from_this(), so_far](beast::error_code ec,
                                                                                              std::size_t n) {
      if (ec) return self->finish_tls();
      self->drain(so_far + n);
    });
  }

  Stream stream_;
  ServerShared& shared_;
  net::steady_timer first_bytes_timer_;
  Caller caller_;  // the desk (once the handshake verified its certificate) and its address
  std::uint16_t peer_port_ = 0;
  std::string proxy_bytes_;
  bool proxied_ = false;            // a balancer passed the connection on
  bool health_check_only_ = false;  // the balancer's health-check certificate
  bool local_loopback_ = false;     // the connection's local end is a loopback address
  std::array<char, 4096> discard_{};
  bool counted_ = false;
  beast::flat_buffer buffer_;
  std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
  bhttp::response<bhttp::string_body> res_;
  ContentCoding coding_ = ContentCoding::Identity;
  ContentCoding streamed_coding_ = ContentCoding::Identity;  // the coding should the answer be streamed
  bhttp::response<bhttp::empty_body> head_;
  std::optional<bhttp::response_serializer<bhttp::empty_body>> head_serializer_;
  std::shared_ptr<BodyChannel> channel_;
  std::string piece_;
  std::optional<BodyChannel::Piece> first_piece_;
  bool head_sent_ = false, stream_keep_alive_ = false;
  std::string stream_method_, stream_target_;
  ConnectionTable::Handle slot_;
  std::chrono::steady_clock::time_point connected_;
  bool answered_ = false;
  bool loopback_ = false;  // a local program's direct connection (begin_session)
  std::string request_id_;
  std::string_view route_ = UNMATCHED_ROUTE;  // a template owned by the router
  std::chrono::steady_clock::time_point started_;
};

}  // namespace

void start_plain_session(tcp::socket&& socket, ServerShared& shared) {
  std::make_shared<Session<beast::tcp_stream>>(std::move(socket), shared)->run();
}

void start_tls_session(tcp::socket&& socket, net::ssl::context& tls, ServerShared& shared) {
  std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(std::move(socket), tls, shared)->run();
}

}  // namespace kestrix::http
