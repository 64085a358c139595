#include "gtk_desk_certificate.hpp"

#include <cstdio>
#include <memory>
#include <string>

namespace kestrix::gtk {
namespace {

// Read on every request rather than at start: a desk given its certificate while the window
// is open gets in on the next connection without a restart.
g_object_ptr<GTlsCertificate> load_desk_certificate(std::string& error) {
    g_memory_ptr<char> folder(g_build_filename(g_get_user_config_dir(), "kestrix", nullptr));
    g_memory_ptr<char> certificate_file(g_build_filename(folder.get(), "desk.pem", nullptr));
    g_memory_ptr<char> key_file(g_build_filename(folder.get(), "desk.key", nullptr));
    GError* raw = nullptr;
    auto certificate = adopt(g_tls_certificate_new_from_files(certificate_file.get(), key_file.get(), &raw));
    g_error_ptr failure(raw);
    if (!certificate) error = failure ? failure->message : "unreadable";
    return certificate;
}

// "[::1]" in an origin is "::1" on the wire.
std::string bare_host(std::string host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
    return host;
}

gboolean on_authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer user_data) {
    const auto scheme = webkit_authentication_request_get_scheme(request);
    // The desk key carries no PIN; a token asking for one is not ours to unlock.
    if (scheme == WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_PIN_REQUESTED) {
        webkit_authentication_request_cancel(request);
        return TRUE;
    }
    if (scheme != WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_REQUESTED) return FALSE;

    const auto& service_host = *static_cast<const std::string*>(user_data);
    const char* host = webkit_authentication_request_get_host(request);
    if (!host || g_ascii_strcasecmp(host, service_host.c_str()) != 0) {
        webkit_authentication_request_authenticate(request, nullptr); // no certificate for strangers
        return TRUE;
    }
    std::string error;
    auto certificate = load_desk_certificate(error);
    if (!certificate) {
        std::fprintf(stderr, "kestrix: the service asks for a desk certificate; none presented: %s\n",
                     error.c_str());
        webkit_authentication_request_authenticate(request, nullptr);
        return TRUE;
    }
    // Kept in memory for this run only: the web context is ephemeral and nothing is stored.
    std::unique_ptr<WebKitCredential, decltype(&webkit_credential_free)> credential(
        webkit_credential_new_for_certificate(certificate.get(), WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION),
        &webkit_credential_free);
    webkit_authentication_request_authenticate(request, credential.get());
    return TRUE;
}

} // namespace

void present_desk_certificate(WebKitWebView* view, const HostSettings& settings) {
    auto* service_host = new std::string(bare_host(origin_host(settings.service_origin)));
    g_signal_connect_data(view, "authenticate", G_CALLBACK(on_authenticate), service_host,
                          [](gpointer data, GClosure*) { delete static_cast<std::string*>(data); },
                          GConnectFlags{});
}

} // namespace kestrix::gtk
