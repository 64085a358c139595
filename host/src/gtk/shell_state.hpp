#pragma once
// What the GTK shell keeps for the life of the application.
#include "glib_ptr.hpp"
#include "kestrix/shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <vector>

namespace kestrix {

struct ShellBuilder::Native {
    gtk::g_object_ptr<GtkApplication> app;
    std::function<Status()> setup_step;
    ShellTestOptions test;
    std::optional<HostContext> context;
    // Ephemeral: the host keeps no cookies, caches or site data on disk between runs.
    gtk::g_object_ptr<WebKitWebContext> web_context_owner;
    WebKitWebContext* web_context = nullptr;
    bool web_context_ready = false;
    // Views whose content started loading before the application's windows were built, in the
    // order of the settings' windows created at start.
    std::vector<gtk::g_object_ptr<WebKitWebView>> early_views;
    std::optional<Error> failure;             // the first error that ended the run
    bool activated = false;
    bool awaiting_driver = false; // automation: held open until the driver's first window

    const MainWindowSpec& main_window() const { return context->settings.windows.front(); }
    void fail(Error error);
};

} // namespace kestrix
