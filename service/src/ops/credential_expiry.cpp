/*
 * Reads when a PEM certificate (notAfter) and a PEM revocation list (nextUpdate) expire, as Unix
 * seconds, and check_one turns each date into the two metrics and, inside the warning window, a
 * log warning. CredentialExpiryWatch checks once in its constructor, then on its own thread every
 * interval. Its destructor stops the thread by setting stopping_ under the mutex, waking it and
 * joining it.
 */
#include "ops/credential_expiry.hpp"

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

#include "ops/json_log.hpp"
#include "ops/metrics.hpp"

namespace kestrix::ops {
namespace {

std::optional<std::int64_t> unix_time(const ASN1_TIME* time) {
  std::tm tm{};
  if (!time || ASN1_TIME_to_tm(time, &tm) != 1) return std::nullopt;
  // timegm reads the broken-down time as UTC, as ASN1_TIME_to_tm fills it, so the local time zone
  // never shifts the result.
  return static_cast<std::int64_t>(timegm(&tm));
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool check_one(const char* credential, const std::string& file, std::optional<std::int64_t> expires, std::int64_t now) {
  // An unreadable file, or one with no certificate or list in it, sets no metric and logs nothing.
  if (!expires) return false;
  // The window is inclusive and takes in credentials already expired: expiring in exactly 14 days,
  // or expired 3 days ago, both count as soon.
  const bool soon = *expires - now <= EXPIRY_WARNING_SECONDS;
  metrics().credential_expiry(credential, *expires, soon);
  if (!soon) return false;
  // Integer division truncates toward zero: 1.5 days left gives 1, and an expiry 1.5 days past
  // gives -1.
  const std::int64_t days = (*expires - now) / 86400;
  log_warning(*expires <= now ? "a credential of the service has expired" : "a credential of the service expires soon",
              {{"credential", credential}, {"file", file}, {"expiresUnix", *expires}, {"days", days}});
  return true;
}

}  // namespace

std::optional<std::int64_t> certificate_expiry(const std::string& pem_file) {
  File f(std::fopen(pem_file.c_str(), "r"));
  if (!f) return std::nullopt;
  std::unique_ptr<X509, decltype(&X509_free)> cert(PEM_read_X509(f.get(), nullptr, nullptr, nullptr), &X509_free);
  return cert ? unix_time(X509_get0_notAfter(cert.get())) : std::nullopt;
}

std::optional<std::int64_t> revocation_list_expiry(const std::string& pem_file) {
  File f(std::fopen(pem_file.c_str(), "r"));
  if (!f) return std::nullopt;
  std::unique_ptr<X509_CRL, decltype(&X509_CRL_free)> crl(PEM_read_X509_CRL(f.get(), nullptr, nullptr, nullptr),
                                                         &X509_CRL_free);
  return crl ? unix_time(X509_CRL_get0_nextUpdate(crl.get())) : std::nullopt;
}

int check_credential_expiry(const std::string& certificate_file, const std::string& crl_file, std::int64_t now_unix) {
  int warned = 0;
  if (!certificate_file.empty())
    warned += check_one("certificate", certificate_file, certificate_expiry(certificate_file), now_unix);
  if (!crl_file.empty()) warned += check_one("revocation_list", crl_file, revocation_list_expiry(crl_file), now_unix);
  return warned;
}

CredentialExpiryWatch::CredentialExpiryWatch(std::string certificate_file, std::string crl_file,
                                             std::int64_t interval_seconds) {
  const auto now = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  };
  // The first check runs before the service listens, so its warning comes with the start.
  check_credential_expiry(certificate_file, crl_file, now());
  // A service runs for months: the files it read at start age while it runs.
  thread_ = std::thread([this, certificate_file = std::move(certificate_file), crl_file = std::move(crl_file),
                         interval_seconds, now] {
    std::unique_lock lock(mutex_);
    // The predicate makes wait_for return true once stopping_ is set, which ends the loop; a
    // timeout returns false and runs a check. The lock is released during the check, so the
    // destructor never waits on file reads.
    while (!wake_.wait_for(lock, std::chrono::seconds(interval_seconds), [this] { return stopping_; })) {
      lock.unlock();
      check_credential_expiry(certificate_file, crl_file, now());
      lock.lock();
    }
  });
}

CredentialExpiryWatch::~CredentialExpiryWatch() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

}  // namespace kestrix::ops
