// One plain-HTTP session fed the input as the bytes a client sends, then the client's end of
// writing. The session runs over one end of a local socket pair, so no port is opened; the
// other end reads the answers until the session closes. The session must end on its own,
// and every answer must start with a status line.
#include <sys/socket.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "http/connection_table.hpp"
#include "http/server.hpp"
#include "http/session.hpp"
#include "service_fixture.hpp"

namespace net = boost::asio;
using tcp = net::ip::tcp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& fixture = kestrix::fuzz::ServiceFixture::get();
  static kestrix::http::ConnectionTable connections(64);
  static kestrix::http::ServerShared shared{fixture.router(), fixture.cors(), connections};
  static kestrix::http::StreamWriters writers(2, std::chrono::milliseconds(1000));
  shared.writers = &writers;

  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    std::perror("socketpair");
    std::abort();
  }
  net::io_context io;
  // The session takes a connected stream socket; the socket pair's ends serve as one.
  tcp::socket server_end(io), client_end(io);
  server_end.assign(tcp::v4(), fds[0]);
  client_end.assign(tcp::v4(), fds[1]);
  kestrix::http::start_plain_session(std::move(server_end), shared);

  const std::string sent(reinterpret_cast<const char*>(data), size);
  std::string received;
  net::async_write(client_end, net::buffer(sent), [&](boost::system::error_code ec, std::size_t) {
    if (!ec) client_end.shutdown(tcp::socket::shutdown_send, ec);
  });
  net::async_read(client_end, net::dynamic_buffer(received), [](boost::system::error_code, std::size_t) {});
  io.run();

  // A streamed answer's writer thread may still be finishing its last piece.
  while (writers.busy()) std::this_thread::yield();
  if (shared.in_flight.load() != 0) {
    std::fprintf(stderr, "a session ended with %d requests still counted in flight\n", shared.in_flight.load());
    std::abort();
  }
  if (!received.empty() && received.rfind("HTTP/1.1 ", 0) != 0) {
    std::fprintf(stderr, "the session answered something other than HTTP: %.80s\n", received.c_str());
    std::abort();
  }
  return 0;
}
