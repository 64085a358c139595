// Translates the neutral document server's answers into WebKit scheme responses.
#include "gtk_scheme.hpp"

#include "glib_ptr.hpp"
#include "kestrix/document_server.hpp"
#include "../startup_trace.hpp"

#include <libsoup/soup.h>

#include <string>

namespace kestrix::gtk {
namespace {

void on_scheme_request(WebKitURISchemeRequest* request, gpointer user_data) {
    const auto& context = *static_cast<const HostContext*>(user_data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    if (trace_enabled()) trace_step(std::string("request ") + (path ? path : ""));
    DocumentResponse answer =
        serve_document(*context.documents, context.settings.security, path ? path : "");
    // Only 404 fails the load as a WebKit error. Every other status, error statuses included, is
    // sent as a normal response with its body.
    if (answer.status == 404) {
        g_error_ptr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found"));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return;
    }

    // The stream borrows the decoded bytes; GBytes frees them when WebKit is done reading.
    auto* body = new std::string(std::move(answer.body));
    // The body moves to the heap so that GBytes can point into it without a copy. The free
    // function deletes that string when the last reference to the bytes goes away.
    g_bytes_ptr bytes(g_bytes_new_with_free_func(body->data(), body->size(),
                                                 [](gpointer p) { delete static_cast<std::string*>(p); }, body));
    auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));

    // The length is the body's byte count. The body stays alive while the stream holds the bytes,
    // so body->size() is still valid here.
    auto response = adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(body->size())));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
    // WebKit ignores a Content-Type header here: the type must be set on the response itself.
    webkit_uri_scheme_response_set_content_type(response.get(), answer.media_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // Headers are appended rather than set, so a name given twice stays as two header lines.
    for (const auto& [name, value] : answer.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers); // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response.get());
    if (trace_enabled()) trace_step(std::string("answered ") + (path ? path : ""));
}

} // namespace

void register_document_scheme(WebKitWebContext* web_context, const HostContext& context) {
    webkit_web_context_register_uri_scheme(web_context, scheme_name, &on_scheme_request,
                                           const_cast<HostContext*>(&context), nullptr);
}

} // namespace kestrix::gtk
