#pragma once
#include <webkit2/webkit2.h>

namespace kestrix::gtk {

// Test builds only: once the page has loaded, prints "first-contentful-paint <epoch ms>" on
// standard output, for the start-up benchmark.
void report_first_paint(WebKitWebView* view);

} // namespace kestrix::gtk
