#pragma once
#include "shell_state.hpp"

namespace kestrix::gtk {

// Creates the web view of `spec`. A view controlled by automation is left empty for the driver
// to navigate; otherwise its content starts loading at once.
g_object_ptr<WebKitWebView> create_main_view(ShellBuilder::Native& shell, const MainWindowSpec& spec,
                                             bool automation_view);

// Creates the window of `spec` around `view`, which it takes over, and shows it.
WebKitWebView* create_main_window(ShellBuilder::Native& shell, const MainWindowSpec& spec,
                                  g_object_ptr<WebKitWebView> view);

} // namespace kestrix::gtk
