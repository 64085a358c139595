#include "gtk_keys.hpp"

namespace kestrix::gtk {
namespace {

// GTK's own order is shortcuts first, then the focused widget. The web view answers a key
// at once and decides in the page later; a key the page leaves alone comes back to the window
// a second time, and then the focused view lets it through to the shortcuts.
gboolean on_key_press(GtkWidget* window, GdkEventKey* event, gpointer) {
    if (gtk_window_propagate_key_event(GTK_WINDOW(window), event)) return TRUE;
    if (gtk_window_activate_key(GTK_WINDOW(window), event)) return TRUE;
    // What GTK would still have done: the window's key bindings (focus movement and the like).
    // The default handler must not run after this, or it would hand the key to the page again.
    gtk_bindings_activate_event(G_OBJECT(window), event);
    return TRUE;
}

} // namespace

void give_page_keys_first(GtkWindow* window) {
    g_signal_connect(window, "key-press-event", G_CALLBACK(on_key_press), nullptr);
}

} // namespace kestrix::gtk
