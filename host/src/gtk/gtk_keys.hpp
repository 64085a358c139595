#pragma once
#include <gtk/gtk.h>

namespace kestrix::gtk {

// The page sees each key press before the window's shortcuts: a shortcut acts only on a key
// the page did not take, so Ctrl+A in a text field selects that field's text and reaches the
// page's own listeners, while Ctrl+Q, which no field takes, still quits.
void give_page_keys_first(GtkWindow* window);

} // namespace kestrix::gtk
