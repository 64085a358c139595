#pragma once
#include <webkit2/webkit2.h>

#include <string>

namespace kestrix::gtk {

// Test builds only: runs `script` in the page once, when its first load has finished. It runs
// as the host's script, not the page's, so the page's policy does not block it. The page can
// report back with window.webkit.messageHandlers.probe.postMessage(text): each text is printed
// as a line "probe <text>" on standard output. `script` must outlive the view.
void run_script_after_load(WebKitWebView* view, const std::string& script);

} // namespace kestrix::gtk
