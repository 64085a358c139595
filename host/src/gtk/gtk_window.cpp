/*
 * Builds the main web views and the windows that hold them. create_main_view makes a view on the
 * shell's shared web context, gives it per-window settings and attaches its handlers. Those cover
 * blocking file: navigations, tracing, certificates, script dialogs, label printing and test
 * hooks. Unless the view is driven by automation, it also starts loading the start page.
 * create_main_window then puts such a view into an application window set from the same spec, with
 * the menu bar and window actions. A view can be created, and start loading, before its window
 * exists; the window takes ownership when it adds the view.
 */
#include "gtk_window.hpp"

#include "gtk_desk_certificate.hpp"
#include "gtk_keys.hpp"
#include "gtk_label_print.hpp"
#include "gtk_menu.hpp"
#include "gtk_page_script.hpp"
#include "gtk_paint_report.hpp"
#include "gtk_scheme.hpp"
#include "gtk_script_dialog.hpp"
#include "kestrix/request_path.hpp"
#include "../startup_trace.hpp"

#include <string>

namespace kestrix::gtk {
namespace {

// JavaScript stays on unless the spec disables it; console output goes to standard output only
// when the test options ask for it.
g_object_ptr<WebKitSettings> make_view_settings(const MainWindowSpec& spec, const ShellTestOptions& test) {
    auto settings = adopt(webkit_settings_new());
    webkit_settings_set_enable_javascript(settings.get(), !spec.javascript_disabled);
    if (test.console_to_stdout) webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(), TRUE);
    return settings;
}

// The default size is only the initial size. The minimum is always applied, while the maximum hint
// is added only when the spec gives one: a spec with a minimum of 400 × 300 and no maximum sends
// only GDK_HINT_MIN_SIZE.
void apply_geometry(GtkWindow* window, const MainWindowSpec& spec) {
    gtk_window_set_default_size(window, spec.size.width, spec.size.height);
    GdkGeometry geometry{};
    geometry.min_width = spec.min_size.width;
    geometry.min_height = spec.min_size.height;
    int hints = GDK_HINT_MIN_SIZE;
    if (spec.max_size) {
        geometry.max_width = spec.max_size->width;
        geometry.max_height = spec.max_size->height;
        hints |= GDK_HINT_MAX_SIZE;
    }
    // With no geometry widget given, the hints apply to the whole window.
    gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
}

// These are set before the window is shown; maximise, full screen and stick requested now take
// effect when it is mapped.
void apply_window_flags(GtkWindow* window, const MainWindowSpec& spec) {
    gtk_window_set_title(window, spec.title.c_str());
    gtk_window_set_resizable(window, spec.resizable);
    gtk_window_set_deletable(window, spec.closable);
    gtk_window_set_decorated(window, spec.decorations);
    gtk_window_set_keep_above(window, spec.always_on_top);
    gtk_window_set_keep_below(window, spec.always_on_bottom);
    gtk_window_set_skip_taskbar_hint(window, spec.skip_taskbar);
    gtk_window_set_accept_focus(window, spec.focus);
    if (spec.visible_on_all_workspaces) gtk_window_stick(window);
    if (spec.maximized) gtk_window_maximize(window);
    if (spec.fullscreen) gtk_window_fullscreen(window);
}

// A file dropped on the view would otherwise replace the interface with that file: the shell
// takes file drops, so navigations to file: addresses are dropped.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    // Responses and new-window requests fall through to WebKit's default handling by returning
    // FALSE.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // The prefix compare ignores case, so "FILE:" is caught too; a request with no URI is let
    // through.
    if (!uri || g_ascii_strncasecmp(uri, "file:", 5) != 0) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

void trace_load(WebKitWebView*, WebKitLoadEvent event, gpointer) {
    // Indexed by the event's value, which follows WebKitLoadEvent's order: started, redirected,
    // committed, finished.
    static constexpr const char* steps[] = {"load started", "load redirected", "load committed", "load finished"};
    trace_step(steps[event]);
}

void trace_resource_end(WebKitWebResource* resource, gpointer) {
    const char* uri = webkit_web_resource_get_uri(resource);
    trace_step(std::string("resource done ") + (uri ? uri : ""));
}

// Every resource the page loads, the service's answers included, as the view sees them.
void trace_resource(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest* request, gpointer) {
    const char* method = webkit_uri_request_get_http_method(request); // none for a scheme request
    const char* uri = webkit_uri_request_get_uri(request);
    trace_step(std::string("resource ") + (method ? method : "GET") + " " + (uri ? uri : ""));
    // A handler is connected to each resource, so every started resource also logs when it is
    // done.
    g_signal_connect(resource, "finished", G_CALLBACK(trace_resource_end), nullptr);
}

} // namespace

g_object_ptr<WebKitWebView> create_main_view(ShellBuilder::Native& shell, const MainWindowSpec& spec,
                                             bool automation_view) {
    auto settings = make_view_settings(spec, shell.test);
    // The web context and the automation flag are construct properties, so they are given when the
    // view is created rather than set afterwards.
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", shell.web_context, "settings",
                                              settings.get(), "is-controlled-by-automation", automation_view,
                                              nullptr));
    // Held by the caller until a window takes the view.
    g_object_ref_sink(view);
    trace_step("view created");
    // The tracing handlers are connected only while tracing is on.
    if (trace_enabled()) {
        g_signal_connect(view, "load-changed", G_CALLBACK(trace_load), nullptr);
        g_signal_connect(view, "resource-load-started", G_CALLBACK(trace_resource), nullptr);
    }
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    present_desk_certificate(view, shell.context->settings);
    show_script_dialogs_as_window_dialogs(view, shell.context->settings.product_name);
    offer_label_printing(view, shell);
    if (shell.test.report_paint) report_first_paint(view);
    // The script hook keeps the string by address; it lives in the shell's test options, not in a
    // temporary.
    if (!shell.test.page_script.empty()) run_script_after_load(view, shell.test.page_script);
    // Views for automation are left blank here and load nothing of their own.
    if (!automation_view) {
        // The first load launches the web process; its start is the longest step before the
        // first paint, so it begins before the window exists.
        const std::string uri = std::string(scheme_name) + "://localhost" + start_path(spec.content_path);
        webkit_web_view_load_uri(view, uri.c_str());
        trace_step("load requested");
    }
    // The reference sunk above becomes the returned owner.
    return adopt(view);
}

WebKitWebView* create_main_window(ShellBuilder::Native& shell, const MainWindowSpec& spec,
                                  g_object_ptr<WebKitWebView> view_owner) {
    // The application tracks the window, so the window is part of the application's life.
    GtkWidget* window = gtk_application_window_new(shell.app.get());
    apply_window_flags(GTK_WINDOW(window), spec);
    apply_geometry(GTK_WINDOW(window), spec);
    gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), TRUE);

    WebKitWebView* view = view_owner.get();
    // The container takes its own reference; view_owner drops the caller's reference when this
    // function returns.
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view)); // the window owns the view from here
    // A WebDriver session ends by asking the view to close; the release program's window
    // closes only at the person's request, never because the page called window.close().
    if (webkit_web_view_is_controlled_by_automation(view))
        g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_window_close), window);
    give_page_keys_first(GTK_WINDOW(window));
    add_window_actions(GTK_APPLICATION_WINDOW(window), view);

    // A window whose spec is not visible is still built and wired, just not shown.
    if (spec.visible) gtk_widget_show_all(window);
    trace_step("window shown");
    if (shell.test.print_menu)
        g_idle_add_once([](gpointer w) { print_menu_bar(GTK_WINDOW(w)); }, window);
    // Focus goes to the view, so keyboard input reaches the page first.
    gtk_widget_grab_focus(GTK_WIDGET(view));
    return view;
}

} // namespace kestrix::gtk
