#pragma once
#include "shell_state.hpp"

namespace kestrix::gtk {

// Answers the service's request for a client certificate with the desk's own certificate,
// $XDG_CONFIG_HOME/kestrix/desk.pem with its key desk.key (~/.config when the variable is
// unset). Only the host of the service origin gets it; any other host, and the service too when
// the files are missing or unreadable, gets no certificate, so its handshake fails as any
// refused connection does.
void present_desk_certificate(WebKitWebView* view, const HostSettings& settings);

} // namespace kestrix::gtk
