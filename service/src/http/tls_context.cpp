#include "http/tls_context.hpp"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>

namespace kestrix::http {

namespace {

// Resumed sessions belong to this service only; OpenSSL refuses to resume a verified session
// without a context id, which would fail the handshake of every returning desk.
constexpr unsigned char SESSION_CONTEXT[] = "kestrix-service";
// A stolen session ticket is worth little for long.
constexpr long SESSION_SECONDS = 5 * 60;
// TLS 1.2: the AEAD suites with forward secrecy of the common "intermediate" server profile,
// and nothing in CBC mode. TLS 1.3 has only AEAD suites and keeps OpenSSL's defaults.
constexpr const char* TLS12_SUITES =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
    "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305:"
    "DHE-RSA-AES128-GCM-SHA256:DHE-RSA-AES256-GCM-SHA384:DHE-RSA-CHACHA20-POLY1305";
// A client's host name and e-mail address are never checked, so these codes are free to mean
// "the desk name rule" and "a CA's certificate presented as a desk's".
constexpr int BAD_DESK_NAME = X509_V_ERR_HOSTNAME_MISMATCH;
constexpr int DESK_IS_CA = X509_V_ERR_EMAIL_MISMATCH;

std::string last_tls_error() {
  const unsigned long code = ERR_peek_last_error();
  ERR_clear_error();
  if (code == 0) return "unknown error";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

int common_name_count(X509* certificate) {
  X509_NAME* subject = X509_get_subject_name(certificate);
  int count = 0;
  for (int i = X509_NAME_get_index_by_NID(subject, NID_commonName, -1); i >= 0;
       i = X509_NAME_get_index_by_NID(subject, NID_commonName, i))
    ++count;
  return count;
}

std::string common_name(X509* certificate) {
  X509_NAME* subject = X509_get_subject_name(certificate);
  const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
  if (index < 0) return {};
  unsigned char* utf8 = nullptr;
  const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index)));
  if (length < 0) return {};
  std::string name(reinterpret_cast<char*>(utf8), static_cast<std::size_t>(length));
  OPENSSL_free(utf8);
  return name;
}

// OpenSSL checks chain, dates, revocation and a purpose compatible with client use; a desk
// certificate must also say outright that it is for client authentication, and name its desk
// by one plain name, since that name is what the logs and the audit trail record.
int verify_desk_certificate(int preverified, X509_STORE_CTX* store) {
  if (!preverified || X509_STORE_CTX_get_error_depth(store) != 0) return preverified;
  X509* leaf = X509_STORE_CTX_get_current_cert(store);
  // Whoever holds a CA's key could sign certificates for any desk name; a desk gets its own.
  if (X509_check_ca(leaf) != 0) {
    X509_STORE_CTX_set_error(store, DESK_IS_CA);
    return 0;
  }
  const bool client_auth =
      (X509_get_extension_flags(leaf) & EXFLAG_XKUSAGE) && (X509_get_extended_key_usage(leaf) & XKU_SSL_CLIENT);
  if (!client_auth) {
    X509_STORE_CTX_set_error(store, X509_V_ERR_INVALID_PURPOSE);
    return 0;
  }
  const int names = common_name_count(leaf);
  if (names == 0) {
    X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
    return 0;
  }
  const std::string name = common_name(leaf);
  if (names != 1 || (!is_desk_name(name) && name != HEALTH_CHECK_NAME)) {
    X509_STORE_CTX_set_error(store, BAD_DESK_NAME);
    return 0;
  }
  return 1;
}

// OpenSSL gives a resumed TLS 1.3 session a new ticket with a fresh lifetime, so a client that
// resumes often enough would never handshake again, and never show its certificate again. Each
// ticket therefore carries the time of the full handshake the session began with, and a ticket
// is honoured only within SESSION_SECONDS of it and while the desk certificate is within its
// dates; otherwise the client makes a full handshake, where its certificate is checked anew.
int remember_first_handshake(SSL* connection, void*) {
  SSL_SESSION* session = SSL_get_session(connection);
  if (!session) return 0;
  void* data = nullptr;
  std::size_t length = 0;
  // A resumed session's ticket data comes along into the session its new ticket is made from.
  if (SSL_SESSION_get0_ticket_appdata(session, &data, &length) == 1 && length == sizeof(std::int64_t)) return 1;
  const std::int64_t started = std::time(nullptr);
  return SSL_SESSION_set1_ticket_appdata(session, &started, sizeof started);
}

bool still_resumable(SSL_SESSION* session) {
  void* data = nullptr;
  std::size_t length = 0;
  if (SSL_SESSION_get0_ticket_appdata(session, &data, &length) != 1 || length != sizeof(std::int64_t)) return false;
  std::int64_t started = 0;
  std::memcpy(&started, data, sizeof started);
  const std::int64_t now = std::time(nullptr);
  if (now < started || now - started > SESSION_SECONDS) return false;
  X509* desk = SSL_SESSION_get0_peer(session);
  return !desk || X509_cmp_current_time(X509_get0_notAfter(desk)) > 0;
}

SSL_TICKET_RETURN check_ticket(SSL*, SSL_SESSION* session, const unsigned char*, std::size_t, SSL_TICKET_STATUS status,
                               void*) {
  switch (status) {
    case SSL_TICKET_SUCCESS:
      return still_resumable(session) ? SSL_TICKET_RETURN_USE : SSL_TICKET_RETURN_IGNORE_RENEW;
    case SSL_TICKET_SUCCESS_RENEW:
      return still_resumable(session) ? SSL_TICKET_RETURN_USE_RENEW : SSL_TICKET_RETURN_IGNORE_RENEW;
    case SSL_TICKET_EMPTY:
    case SSL_TICKET_NO_DECRYPT:
      return SSL_TICKET_RETURN_IGNORE_RENEW;
    default:
      return SSL_TICKET_RETURN_ABORT;
  }
}

std::string load_desk_cas(SSL_CTX* ctx, const std::vector<std::string>& files) {
  STACK_OF(X509_NAME)* names = sk_X509_NAME_new_null();
  for (const auto& file : files) {
    if (SSL_CTX_load_verify_locations(ctx, file.c_str(), nullptr) != 1 ||
        SSL_add_file_cert_subjects_to_stack(names, file.c_str()) != 1) {
      sk_X509_NAME_pop_free(names, X509_NAME_free);
      return "cannot load the desk CA certificates " + file + ": " + last_tls_error();
    }
  }
  // Tells a desk which CAs we accept, so a client holding several certificates can pick.
  SSL_CTX_set_client_CA_list(ctx, names);
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, verify_desk_certificate);
  SSL_CTX_set_session_id_context(ctx, SESSION_CONTEXT, sizeof SESSION_CONTEXT - 1);
  // The certificate's name travels encrypted only from TLS 1.3 on.
  SSL_CTX_set_min_proto_version(ctx, TLS1_3_VERSION);
  return {};
}

std::string load_revocations(SSL_CTX* ctx, const std::string& file) {
  X509_STORE* store = SSL_CTX_get_cert_store(ctx);
  X509_LOOKUP* lookup = X509_STORE_add_lookup(store, X509_LOOKUP_file());
  if (!lookup || X509_load_crl_file(lookup, file.c_str(), X509_FILETYPE_PEM) <= 0)
    return "cannot load the revocation list " + file + ": " + last_tls_error();
  // Fails closed: a desk certificate whose CA has no list here is refused, not waved through.
  // The whole chain is checked: a revoked intermediate CA takes its desks with it.
  X509_STORE_set_flags(store, X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL);
  return {};
}

std::string verify_failure(long result) {
  switch (result) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return "the desk certificate has expired";
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return "the desk certificate is not valid yet";
    case X509_V_ERR_CERT_REVOKED:
      return "the desk certificate is revoked";
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
      return "the certificate is not issued by a desk CA this service trusts";
    case X509_V_ERR_INVALID_PURPOSE:
      return "the certificate is not meant for client authentication (extended key usage clientAuth)";
    case X509_V_ERR_APPLICATION_VERIFICATION:
      return "the desk certificate names no desk (it has no common name)";
    case DESK_IS_CA:
      return "the desk certificate is a CA's certificate (CA:TRUE); a desk needs a certificate of its own";
    case BAD_DESK_NAME:
      return "the desk certificate must carry exactly one common name: a letter or digit, then at most 63 letters, "
             "digits, '.', '_' or '-'";
    case X509_V_ERR_UNABLE_TO_GET_CRL:
      return "the revocation list has nothing from the desk certificate's CA";
    case X509_V_ERR_CRL_HAS_EXPIRED:
      return "the revocation list has expired (issue a new one and restart the service)";
    default:
      return std::string("the desk certificate was refused: ") + X509_verify_cert_error_string(result);
  }
}

std::string serial_text(X509* certificate) {
  BIGNUM* number = ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificate), nullptr);
  char* hex = number ? BN_bn2hex(number) : nullptr;
  std::string out = hex ? hex : "";
  OPENSSL_free(hex);
  BN_free(number);
  return out;
}

std::string fingerprint(X509* certificate) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (X509_digest(certificate, EVP_sha256(), digest, &length) != 1) return {};
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    if (i) out += ':';
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 0xf];
  }
  return out;
}

// The CA that issued `leaf`: from the chain the handshake verified, or, for a resumed session
// (which keeps the certificate but not its chain), the trusted CA that issued it.
std::string issuer_fingerprint(SSL* connection, X509* leaf) {
  if (STACK_OF(X509)* chain = SSL_get0_verified_chain(connection); chain && sk_X509_num(chain) > 1)
    return fingerprint(sk_X509_value(chain, 1));
  std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> lookup(X509_STORE_CTX_new(), &X509_STORE_CTX_free);
  X509* issuer = nullptr;
  X509_STORE* trusted = SSL_CTX_get_cert_store(SSL_get_SSL_CTX(connection));
  if (!lookup || X509_STORE_CTX_init(lookup.get(), trusted, leaf, nullptr) != 1 ||
      X509_STORE_CTX_get1_issuer(&issuer, lookup.get(), leaf) != 1)
    return {};
  std::string out = fingerprint(issuer);
  X509_free(issuer);
  return out;
}

}  // namespace

TlsContextResult make_tls_context(const TlsFiles& files) {
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_server_method()), &SSL_CTX_free);
  if (!ctx) return {nullptr, "cannot set up TLS: " + last_tls_error()};
  SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);
  // On TLS 1.2 the service picks the suite by its own list's order, whatever order a client
  // lists them in.
  SSL_CTX_set_options(ctx.get(),
                      SSL_OP_ALL | SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
  if (SSL_CTX_set_cipher_list(ctx.get(), TLS12_SUITES) != 1)
    return {nullptr, "cannot set the TLS 1.2 suites: " + last_tls_error()};
  SSL_CTX_set_dh_auto(ctx.get(), 1);
  SSL_CTX_set_timeout(ctx.get(), SESSION_SECONDS);
  if (SSL_CTX_set_session_ticket_cb(ctx.get(), remember_first_handshake, check_ticket, nullptr) != 1)
    return {nullptr, "cannot set up TLS session tickets: " + last_tls_error()};
  if (SSL_CTX_use_certificate_chain_file(ctx.get(), files.cert_file.c_str()) != 1)
    return {nullptr, "cannot load the TLS certificate " + files.cert_file + ": " + last_tls_error()};
  if (SSL_CTX_use_PrivateKey_file(ctx.get(), files.key_file.c_str(), SSL_FILETYPE_PEM) != 1)
    return {nullptr, "cannot load the TLS key " + files.key_file + ": " + last_tls_error()};
  if (SSL_CTX_check_private_key(ctx.get()) != 1)
    return {nullptr, "the TLS key " + files.key_file + " does not belong to the certificate " + files.cert_file};
  if (!files.client_ca_files.empty()) {
    if (auto error = load_desk_cas(ctx.get(), files.client_ca_files); !error.empty()) return {nullptr, error};
    if (!files.client_crl_file.empty()) {
      if (auto error = load_revocations(ctx.get(), files.client_crl_file); !error.empty()) return {nullptr, error};
    }
  }
  return {ctx.release(), {}};
}

bool is_desk_name(std::string_view name) {
  const auto plain = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  if (name.empty() || name.size() > 64 || !plain(name[0])) return false;
  for (const char c : name)
    if (!plain(c) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

PeerCertificate peer_certificate(SSL* connection) {
  PeerCertificate out;
  if (SSL_get_verify_result(connection) != X509_V_OK) return out;
  X509* peer = SSL_get0_peer_certificate(connection);
  if (!peer) return out;
  out.name = common_name(peer);
  out.health_check = out.name == HEALTH_CHECK_NAME;
  out.serial = serial_text(peer);
  out.issuer_fingerprint = issuer_fingerprint(connection, peer);
  return out;
}

std::string handshake_refusal(SSL* connection, unsigned long tls_error, const std::string& fallback) {
  if (const long result = SSL_get_verify_result(connection); result != X509_V_OK) return verify_failure(result);
  if (ERR_GET_LIB(tls_error) == ERR_LIB_SSL && ERR_GET_REASON(tls_error) == SSL_R_PEER_DID_NOT_RETURN_A_CERTIFICATE)
    return "no desk certificate was presented";
  return fallback;
}

}  // namespace kestrix::http
