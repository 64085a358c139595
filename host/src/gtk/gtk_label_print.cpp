/*
 * Connects the page's printLabel message to fetching and printing one label at a time. There is
 * one Offer per view: it carries the busy flag and is freed when its signal handler goes. Each
 * message makes a shared PendingReply, which the fetch callback and then the print callback keep
 * alive until one of them answers the page's promise. busy is set before fetching and cleared when
 * the fetch fails or the print callback reports.
 */
#include "gtk_label_print.hpp"

#include "gtk_label_fetch.hpp"
#include "gtk_pdf_print.hpp"
#include "kestrix/label_request.hpp"

#include <memory>
#include <string>
#include <utility>

namespace kestrix::gtk {
namespace {

struct Offer {
    WebKitWebView* view;
    ShellBuilder::Native* shell;
    bool busy = false; // one label at a time: a second request while the dialog is up is refused
};

// A reply the page waits on, with the script context its answer is made in.
class PendingReply {
public:
    // Takes references of its own to the reply and the script context, so the promise can be
    // answered after the signal handler has returned.
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
    ~PendingReply() { webkit_script_message_reply_unref(reply_); }

    void refuse(const std::string& message) { webkit_script_message_reply_return_error_message(reply_, message.c_str()); }
    void resolve(const char* text) {
        auto value = adopt(jsc_value_new_string(context_.get(), text));
        webkit_script_message_reply_return_value(reply_, value.get());
    }

private:
    WebKitScriptMessageReply* reply_;
    g_object_ptr<JSCContext> context_;
};

GtkWindow* window_of(WebKitWebView* view) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    // Yields nullptr when the view's topmost ancestor is not a window.
    return gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
}

void print_fetched(Offer& offer, std::shared_ptr<PendingReply> reply, const std::string& rma_number,
                   Result<LabelFile> fetched) {
    if (!fetched) {
        offer.busy = false;
        reply->refuse(fetched.error().message);
        return;
    }
    print_label_file(window_of(offer.view), std::move(fetched).value(), "RMA label " + rma_number,
                     offer.shell->test.print_label_to_file, [&offer, reply](Result<PrintOutcome> outcome) {
                         offer.busy = false;
                         if (!outcome)
                             reply->refuse(outcome.error().message);
                         else
                             reply->resolve(outcome.value() == PrintOutcome::Printed ? "printed" : "cancelled");
                     });
}

gboolean on_print_label(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* message_reply,
                        gpointer data) {
    auto& offer = *static_cast<Offer*>(data);
    auto reply = std::make_shared<PendingReply>(message_reply, jsc_value_get_context(value));
    // A value that is not a string becomes an empty number, which goes through label_url like any
    // other.
    const std::string rma_number = jsc_value_is_string(value) ? g_memory_ptr<char>(jsc_value_to_string(value)).get() : "";
    const auto url = label_url(offer.shell->context->settings.service_origin, rma_number);
    if (!url) {
        reply->refuse("That is not an RMA number; nothing was printed.");
        return TRUE;
    }
    // The number is checked before busy, so a malformed number is refused without disturbing a
    // print already in progress.
    if (offer.busy) {
        reply->refuse("A label is being printed already; finish that one first.");
        return TRUE;
    }
    // Set before fetch_label because a fetch that fails at once calls back within the call and
    // clears it again.
    offer.busy = true;
    fetch_label(*offer.shell, *url, [&offer, reply, rma_number](Result<LabelFile> fetched) {
        print_fetched(offer, reply, rma_number, std::move(fetched));
    });
    return TRUE;
}

// window.print(): taken and dropped, so no print dialog opens for the page itself.
gboolean on_page_print(WebKitWebView*, WebKitPrintOperation*, gpointer) { return TRUE; }

} // namespace

void offer_label_printing(WebKitWebView* view, ShellBuilder::Native& shell) {
    g_signal_connect(view, "print", G_CALLBACK(on_page_print), nullptr);
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    // The page's own script world only; no other name is ever registered for it.
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, label_print_message, nullptr))
        return;
    // Allocated only after registration succeeds. The destroy notify below frees it when the
    // handler is disconnected.
    auto* offer = new Offer{view, &shell};
    const std::string signal = std::string("script-message-with-reply-received::") + label_print_message;
    g_signal_connect_data(content, signal.c_str(), G_CALLBACK(on_print_label), offer,
                          [](gpointer data, GClosure*) { delete static_cast<Offer*>(data); }, GConnectFlags{});
}

} // namespace kestrix::gtk
