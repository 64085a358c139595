#pragma once
#include "kestrix/host_context.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace kestrix::gtk {

// The standard application menu: the product, File, Edit, View, Window and an empty Help menu,
// with application-wide actions and their accelerators.
void install_application_menu(GtkApplication* app, const HostContext& context);

// The window's own actions behind the menu: close, minimise, zoom, full screen and the Edit
// commands, which act on the window's web view.
void add_window_actions(GtkApplicationWindow* window, WebKitWebView* view);

// Prints the window's menu bar as shown, one JSON line on standard output, for tests.
void print_menu_bar(GtkWindow* window);

} // namespace kestrix::gtk
