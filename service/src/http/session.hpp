#pragma once
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include "http/server.hpp"

namespace kestrix::http {

// Starts serving one accepted connection; the session keeps itself alive while it works.
void start_plain_session(boost::asio::ip::tcp::socket&& socket, ServerShared& shared);
void start_tls_session(boost::asio::ip::tcp::socket&& socket, boost::asio::ssl::context& tls, ServerShared& shared);

}  // namespace kestrix::http
