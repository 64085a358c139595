#pragma once
#include "shell_state.hpp"

namespace kestrix::gtk {

// Answers the service's request for a client certificate with the desk's own certificate,
// $XDG_CONFIG_HOME/kestrix/desk.pem with its key desk.key (~/.config when the variable is
// unset). Only the service origin's exact host and port get it; any other server, and the
// service too when the files are missing or unreadable, or when the key is open to other users
// (said in one line), gets no certificate, so its handshake fails as any refused connection does.
void present_desk_certificate(WebKitWebView* view, const HostSettings& settings);

} // namespace kestrix::gtk
