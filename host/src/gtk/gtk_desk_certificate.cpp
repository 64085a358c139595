#include "gtk_desk_certificate.hpp"

#include "kestrix/private_key_file.hpp"

#include <cstdio>
#include <memory>
#include <string>

namespace kestrix::gtk {
namespace {

// The one service that may ask for the desk's certificate: its origin's exact host and port.
struct ServiceAddress {
    std::string host;
    unsigned port = 0;
};

// Said once for as long as the key stays open, not on every connection the window makes.
void report_shared_key(const std::string& refusal) {
    static std::string last;
    if (refusal == last) return;
    last = refusal;
    std::fprintf(stderr, "kestrix: %s\n", refusal.c_str());
}

// Read on every request rather than at start: a desk given its certificate while the window
// is open gets in on the next connection without a restart.
g_object_ptr<GTlsCertificate> load_desk_certificate(std::string& error) {
    g_memory_ptr<char> folder(g_build_filename(g_get_user_config_dir(), "kestrix", nullptr));
    g_memory_ptr<char> certificate_file(g_build_filename(folder.get(), "desk.pem", nullptr));
    g_memory_ptr<char> key_file(g_build_filename(folder.get(), "desk.key", nullptr));
    if (auto refusal = shared_key_refusal(key_file.get())) {
        report_shared_key(*refusal);
        error.clear();
        return {};
    }
    report_shared_key({});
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

    const auto& service = *static_cast<const ServiceAddress*>(user_data);
    const char* host = webkit_authentication_request_get_host(request);
    // Another port of the same host is another server: it gets no certificate either.
    if (!host || g_ascii_strcasecmp(host, service.host.c_str()) != 0 ||
        webkit_authentication_request_get_port(request) != service.port) {
        webkit_authentication_request_authenticate(request, nullptr); // no certificate for strangers
        return TRUE;
    }
    std::string error;
    auto certificate = load_desk_certificate(error);
    if (!certificate) {
        if (!error.empty())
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
    auto* service = new ServiceAddress{bare_host(origin_host(settings.service_origin)), origin_port(settings.service_origin)};
    g_signal_connect_data(view, "authenticate", G_CALLBACK(on_authenticate), service,
                          [](gpointer data, GClosure*) { delete static_cast<ServiceAddress*>(data); },
                          GConnectFlags{});
}

} // namespace kestrix::gtk
