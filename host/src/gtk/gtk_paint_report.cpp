/*
 * Prints when the page first painted, for the start-up benchmark. It hooks the view's load signal,
 * and at the first committed load it runs an async function in the page. That function waits for
 * the first-contentful-paint entry and resolves with its absolute time. The result callback then
 * prints that time, or the failure, as one line.
 */
#include "gtk_paint_report.hpp"

#include "glib_ptr.hpp"

#include <cstdio>

namespace kestrix::gtk {
namespace {

// Runs in the page's world but is not page script: the policy does not apply to it.
constexpr const char* first_paint_probe = R"js(
return await new Promise((resolve) => {
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries())
      if (entry.name === 'first-contentful-paint') resolve(performance.timeOrigin + entry.startTime);
  }).observe({ type: 'paint', buffered: true });
});
)js";

// Prints the probe's promise result, or the error message, falling back to "no value" when there
// is neither.
void on_probe_done(GObject* view, GAsyncResult* result, gpointer) {
    GError* raw = nullptr;
    auto value = adopt(webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &raw));
    g_error_ptr error(raw);
    if (value) std::printf("first-contentful-paint %.3f\n", jsc_value_to_double(value.get()));
    else std::printf("first-contentful-paint failed: %s\n", error ? error->message : "no value");
    std::fflush(stdout);
}

// Only the first commit counts: the handler disconnects itself there, so the probe runs once per
// view even if the page loads again.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_COMMITTED) return;
    g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(&on_load_changed), nullptr);
    // Length -1 means the probe text is read up to its terminating nul.
    webkit_web_view_call_async_javascript_function(view, first_paint_probe, -1, nullptr, nullptr, nullptr, nullptr,
                                                   &on_probe_done, nullptr);
}

} // namespace

void report_first_paint(WebKitWebView* view) { g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr); }

} // namespace kestrix::gtk
