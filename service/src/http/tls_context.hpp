#pragma once
// The service's TLS configuration, in plain OpenSSL so that it stays out of the slow-to-compile
// networking sources: the server certificate, and with desk CAs the demand for a desk
// certificate on every connection.
#include <string>
#include <vector>

struct ssl_ctx_st;
struct ssl_st;

namespace kestrix::http {

struct TlsFiles {
  std::string cert_file, key_file;
  std::vector<std::string> client_ca_files;  // empty: no desk certificate is asked for
  std::string client_crl_file;               // empty: no revocation list
};

struct TlsContextResult {
  ssl_ctx_st* context = nullptr;  // owned by the caller; null on failure
  std::string error;              // what went wrong, for the operator
};

// TLS 1.2 and newer. With `client_ca_files` a handshake succeeds only with a certificate that
// chains to one of them, is within its dates, is meant for client authentication (extended key
// usage clientAuth), names a desk (a common name) and, with a revocation list, is not revoked.
TlsContextResult make_tls_context(const TlsFiles& files);

// The desk a verified connection belongs to: its certificate's common name; empty when the
// peer presented none.
std::string desk_name(ssl_st* connection);

// Why a handshake failed, in words an operator can act on. `tls_error` is the library's error
// code when the failure came from TLS itself (0 otherwise), `fallback` the transport's text.
std::string handshake_refusal(ssl_st* connection, unsigned long tls_error, const std::string& fallback);

}  // namespace kestrix::http
