#include "gtk_script_dialog.hpp"

#include <gtk/gtk.h>

namespace kestrix::gtk {
namespace {

void on_response(GtkDialog* dialog, gint response, gpointer script_dialog) {
    auto* asked = static_cast<WebKitScriptDialog*>(script_dialog);
    if (webkit_script_dialog_get_dialog_type(asked) == WEBKIT_SCRIPT_DIALOG_CONFIRM)
        webkit_script_dialog_confirm_set_confirmed(asked, response == GTK_RESPONSE_OK);
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Answering happens on destroy, not on response: a dialog destroyed with its window (the
// program quitting while a box is open) still releases the page's waiting script.
void on_destroy(GtkWidget*, gpointer script_dialog) {
    auto* asked = static_cast<WebKitScriptDialog*>(script_dialog);
    webkit_script_dialog_close(asked);
    webkit_script_dialog_unref(asked);
}

gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* asked, gpointer title) {
    if (webkit_web_view_is_controlled_by_automation(view)) return FALSE;
    const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(asked);
    // Prompts and leave-page questions keep WebKit's own box; the interface asks neither.
    if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;

    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    GtkWindow* parent = gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
    const bool confirm = type == WEBKIT_SCRIPT_DIALOG_CONFIRM;
    // "%s": the page's text is shown as it is, never read as a format.
    GtkWidget* dialog = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               confirm ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
                                               confirm ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s",
                                               webkit_script_dialog_get_message(asked));
    gtk_window_set_title(GTK_WINDOW(dialog), static_cast<const std::string*>(title)->c_str());
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    // The page's script stays blocked until the box is answered; WebKit must keep the
    // question alive until then.
    webkit_script_dialog_ref(asked);
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), asked);
    g_signal_connect(dialog, "destroy", G_CALLBACK(on_destroy), asked);
    gtk_widget_show_all(dialog);
    return TRUE;
}

} // namespace

void show_script_dialogs_as_window_dialogs(WebKitWebView* view, const std::string& title) {
    g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog),
                     const_cast<std::string*>(&title));
}

} // namespace kestrix::gtk
