#pragma once
// The service's TLS configuration, in plain OpenSSL so that it stays out of the slow-to-compile
// networking sources: the server certificate, and with desk CAs the demand for a desk
// certificate on every connection.
#include <string>
#include <string_view>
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

// The common name of the balancer's health-check certificate. Its spaces keep it from ever being
// a desk's name, and it may ask for /ravix/health only.
inline constexpr std::string_view HEALTH_CHECK_NAME = "kestrix health check";

// A desk's name: a letter or digit, then at most 63 letters, digits, '.', '_' or '-'. Such a
// name is safe in a log line, a file name and the audit trail.
bool is_desk_name(std::string_view name);

// TLS 1.2 with the AEAD suites only, chosen in the service's order, and TLS 1.3. A session
// resumes for at most five minutes after its full handshake, and never past its desk
// certificate's notAfter. With `client_ca_files` TLS 1.3 is the minimum (a desk's certificate
// then never crosses the wire in clear), and a handshake succeeds only with a certificate that
// chains to one of them, is within its dates, is no CA's certificate, is meant for client
// authentication (extended key usage clientAuth), carries exactly one common name that is a
// desk's name (or the health check's) and, with a revocation list, is revoked nowhere along
// its chain.
TlsContextResult make_tls_context(const TlsFiles& files);

// Who a verified connection's certificate names.
struct PeerCertificate {
  std::string name;                // the common name; empty when the peer presented none
  std::string issuer_fingerprint;  // SHA-256 of the issuing CA's certificate, "AB:CD:…"
  std::string serial;              // the certificate's serial number in hexadecimal
  bool health_check = false;       // the balancer's health-check certificate, not a desk
};
PeerCertificate peer_certificate(ssl_st* connection);

// Why a handshake failed, in words an operator can act on. `tls_error` is the library's error
// code when the failure came from TLS itself (0 otherwise), `fallback` the transport's text.
std::string handshake_refusal(ssl_st* connection, unsigned long tls_error, const std::string& fallback);

}  // namespace kestrix::http
