/*
 * Registers a URI scheme on a WebKit context so that each request is answered by one stored
 * SchemeServer. on_request passes the requesting view and the full address to that server, and
 * finish turns the optional Response into a not-found error or a complete response. The server is
 * copied to the heap at registration, and WebKit's destroy notify, delete_server, frees it.
 */
#include "shell/gtk/scheme_handler.h"

#include <libsoup/soup.h>

#include "shell/gtk/gobject_ptr.h"

namespace shell::gtk {

namespace {

// Main thread: hands a response, or a failed load, back to WebKit.
void finish(WebKitURISchemeRequest* request, const std::optional<Response>& answer) {
  // An empty answer becomes a G_IO_ERROR_NOT_FOUND error, so the page sees the load fail.
  if (!answer) {
    GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found"));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  // g_bytes_new copies the body, so the Response may go away as soon as finish returns.
  GBytes* bytes = g_bytes_new(answer->body.data(), answer->body.size());
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  // The memory stream keeps its own reference to the bytes, so the local reference is dropped
  // here.
  g_bytes_unref(bytes);
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(answer->body.size())));
  webkit_uri_scheme_response_set_status(response.get(), answer->status, answer->reason.c_str());
  webkit_uri_scheme_response_set_content_type(response.get(), answer->content_type.c_str());
  // The response takes ownership of the headers.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer->headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Main thread: WebKit's request callback.
void on_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& serve = *static_cast<SchemeServer*>(data);
  finish(request, serve(webkit_uri_scheme_request_get_web_view(request), webkit_uri_scheme_request_get_uri(request)));
}

void delete_server(gpointer data) { delete static_cast<SchemeServer*>(data); }

}  // namespace

void register_page_scheme(WebKitWebContext* context, const std::string& scheme, SchemeServer serve) {
  // WebKit keeps this pointer and calls delete_server with it when the registration is dropped.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), &on_request, new SchemeServer(std::move(serve)),
                                         &delete_server);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace shell::gtk
