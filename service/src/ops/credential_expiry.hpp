#pragma once
// The service's certificate and its desks' revocation list both expire, and then every desk
// is refused. The service says so ahead of time: a warning in its log and a metric, from 14
// days before, checked at start and every few hours while it runs.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kestrix::ops {

inline constexpr std::int64_t EXPIRY_WARNING_SECONDS = 14 * 24 * 3600;

// When the first certificate of a PEM file ends (notAfter), or a PEM revocation list must be
// replaced (nextUpdate), in seconds since the epoch; nullopt when the file holds none.
std::optional<std::int64_t> certificate_expiry(const std::string& pem_file);
std::optional<std::int64_t> revocation_list_expiry(const std::string& pem_file);

// Checks both files once at `now_unix` (an empty name: not in use): sets the metrics and logs a
// warning for each that expires within EXPIRY_WARNING_SECONDS. Answers how many did.
int check_credential_expiry(const std::string& certificate_file, const std::string& crl_file, std::int64_t now_unix);

// Checks at once, then every `interval_seconds` until destroyed.
class CredentialExpiryWatch {
 public:
  CredentialExpiryWatch(std::string certificate_file, std::string crl_file, std::int64_t interval_seconds = 6 * 3600);
  ~CredentialExpiryWatch();
  CredentialExpiryWatch(const CredentialExpiryWatch&) = delete;
  CredentialExpiryWatch& operator=(const CredentialExpiryWatch&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace kestrix::ops
