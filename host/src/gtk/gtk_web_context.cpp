#include "gtk_web_context.hpp"

#include "gtk_scheme.hpp"
#include "gtk_window.hpp"
#include "../startup_trace.hpp"

#include <memory>

namespace kestrix::gtk {
namespace {

// Trust the service's certificate for the service host only. TLS checking stays on for every
// other host, and for that host with any other certificate.
Status trust_service_certificate(WebKitWebContext* web_context, const HostSettings& settings) {
    if (settings.trusted_service_certificate.empty()) return Done{};
    const std::string host = origin_host(settings.service_origin);
    if (host.empty()) return Error{"the service origin \"" + settings.service_origin + "\" names no host"};
    GError* raw = nullptr;
    auto certificate = adopt(g_tls_certificate_new_from_pem(settings.trusted_service_certificate.c_str(), -1, &raw));
    g_error_ptr error(raw);
    if (!certificate) return Error{std::string("the built-in service certificate is unusable: ") + error->message};
    webkit_web_context_allow_tls_certificate_for_host(web_context, certificate.get(), host.c_str());
    return Done{};
}

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer user_data) {
    auto& shell = *static_cast<ShellBuilder::Native*>(user_data);
    const MainWindowSpec& spec = shell.main_window();
    WebKitWebView* view = create_main_window(shell, spec, create_main_view(shell, spec, true));
    // The first driven window now keeps the application alive.
    if (shell.awaiting_driver) {
        shell.awaiting_driver = false;
        g_application_release(G_APPLICATION(shell.app.get()));
    }
    return view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer user_data) {
    auto& shell = *static_cast<ShellBuilder::Native*>(user_data);
    const auto& package = shell.context->package;
    std::unique_ptr<WebKitApplicationInfo, decltype(&webkit_application_info_unref)> info(
        webkit_application_info_new(), &webkit_application_info_unref);
    webkit_application_info_set_name(info.get(), package.name.c_str());
    webkit_application_info_set_version(info.get(), static_cast<guint64>(package.version.major),
                                        static_cast<guint64>(package.version.minor),
                                        static_cast<guint64>(package.version.patch));
    webkit_automation_session_set_application_info(session, info.get());
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), user_data);
}

} // namespace

Status prepare_web_context(ShellBuilder::Native& shell) {
    if (shell.web_context_ready) return Done{}; // the scheme may be registered only once
    if (!shell.web_context_owner) shell.web_context_owner.reset(webkit_web_context_new_ephemeral());
    shell.web_context = shell.web_context_owner.get();
    trace_step("web context created");
    // One document that never navigates away: the back-forward page cache and a large memory
    // cache of earlier resources only hold memory. Everything the page shows is unchanged.
    webkit_web_context_set_cache_model(shell.web_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    register_document_scheme(shell.web_context, *shell.context);
    if (auto trusted = trust_service_certificate(shell.web_context, shell.context->settings); !trusted) return trusted;
    if (shell.test.automation) {
        webkit_web_context_set_automation_allowed(shell.web_context, TRUE);
        g_signal_connect(shell.web_context, "automation-started", G_CALLBACK(on_automation_started), &shell);
    }
    shell.web_context_ready = true;
    trace_step("web context ready");
    return Done{};
}

} // namespace kestrix::gtk
