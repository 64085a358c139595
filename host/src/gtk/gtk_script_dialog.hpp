#pragma once
#include <webkit2/webkit2.h>

#include <string>

namespace kestrix::gtk {

// The page's message and confirmation boxes become the window's own modal dialogs, titled
// `title` (which must outlive the view). A view driven by automation keeps WebKit's boxes,
// which are the ones WebDriver's alert commands can see and answer.
void show_script_dialogs_as_window_dialogs(WebKitWebView* view, const std::string& title);

} // namespace kestrix::gtk
