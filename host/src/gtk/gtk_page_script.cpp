#include "gtk_page_script.hpp"

#include "glib_ptr.hpp"

#include <cstdio>

namespace kestrix::gtk {
namespace {

void on_script_done(GObject* view, GAsyncResult* result, gpointer) {
    GError* raw = nullptr;
    auto value = adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &raw));
    g_error_ptr error(raw);
    // A script may end on a value WebKit cannot hand over (a promise, say); that is no failure.
    if (error && !g_error_matches(error.get(), WEBKIT_JAVASCRIPT_ERROR, WEBKIT_JAVASCRIPT_ERROR_INVALID_RESULT))
        std::fprintf(stderr, "kestrix-automation: the page script failed: %s\n", error->message);
}

// Printed by the host itself and flushed at once: the web process's own console output is
// buffered in a pipe and lost when the test ends the program.
void on_probe_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    g_memory_ptr<char> text(jsc_value_to_string(webkit_javascript_result_get_js_value(result)));
    std::printf("probe %s\n", text ? text.get() : "");
    std::fflush(stdout);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer script) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(&on_load_changed), script);
    const auto& text = *static_cast<const std::string*>(script);
    webkit_web_view_evaluate_javascript(view, text.c_str(), static_cast<gssize>(text.size()), nullptr, nullptr,
                                        nullptr, &on_script_done, nullptr);
}

} // namespace

void run_script_after_load(WebKitWebView* view, const std::string& script) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    webkit_user_content_manager_register_script_message_handler(content, "probe");
    g_signal_connect(content, "script-message-received::probe", G_CALLBACK(on_probe_message), nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), const_cast<std::string*>(&script));
}

} // namespace kestrix::gtk
