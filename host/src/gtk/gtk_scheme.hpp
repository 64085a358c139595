#pragma once
#include "kestrix/host_context.hpp"

#include <webkit2/webkit2.h>

namespace kestrix::gtk {

inline constexpr const char* scheme_name = "kestrix";

// Serves the context's documents under kestrix://. The context must outlive the web context.
void register_document_scheme(WebKitWebContext* web_context, const HostContext& context);

} // namespace kestrix::gtk
