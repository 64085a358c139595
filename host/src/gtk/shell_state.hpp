#pragma once
// What the GTK shell keeps for the life of the application.
#include "glib_ptr.hpp"
#include "kestrix/shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>

namespace kestrix {

struct ShellBuilder::Native {
    gtk::g_object_ptr<GtkApplication> app;
    std::function<Status()> setup_step;
    ShellTestOptions test;
    std::optional<HostContext> context;
    WebKitWebContext* web_context = nullptr; // the process-wide default context, not owned
    std::optional<Error> failure;             // the first error that ended the run
    bool activated = false;
    bool awaiting_driver = false; // automation: held open until the driver's first window

    const MainWindowSpec& main_window() const { return context->settings.windows.front(); }
    void fail(Error error);
};

} // namespace kestrix
