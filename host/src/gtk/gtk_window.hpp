#pragma once
#include "shell_state.hpp"

namespace kestrix::gtk {

// Creates the window of `spec` with its web view and shows it. A view controlled by automation
// is left empty for the driver to navigate; otherwise the window's content is loaded.
WebKitWebView* create_main_window(ShellBuilder::Native& shell, const MainWindowSpec& spec, bool automation_view);

} // namespace kestrix::gtk
