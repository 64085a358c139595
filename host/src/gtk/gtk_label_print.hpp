#pragma once
#include "shell_state.hpp"

namespace kestrix::gtk {

// The page's one way to print: "print this RMA's label". The view gets a script message handler
// named printLabel, with a reply; the page posts an RMA number and nothing else
// (window.webkit.messageHandlers.printLabel.postMessage("RMA-2026-000123"), a promise). The host
// checks the number, builds the service's label address from its own settings, fetches the PDF
// through the desk's own connection (gtk_label_fetch) and opens the system's print dialog for it
// (gtk_pdf_print). The promise resolves to "printed" or "cancelled", or rejects with a message
// for the person at the desk. The page gains no general printing: window.print() and printing
// any other page stay out of its reach, and its content policy is unchanged.
void offer_label_printing(WebKitWebView* view, ShellBuilder::Native& shell);

} // namespace kestrix::gtk
