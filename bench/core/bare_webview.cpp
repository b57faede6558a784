// The baseline of the first-paint benchmark: a bare WebKitGTK window of the
// same size showing the same page from the same embedded table, with nothing
// else (no database, no bridge, no updater).
#include <webkit2/webkit2.h>

#include <string>

#include "core/embedded_files.h"
#include "core/page_files.h"
#include "app/page_request.h"

namespace {

void serve(WebKitURISchemeRequest* request, gpointer files) {
  auto answer = app::serve_page_request(*static_cast<const core::EmbeddedFiles*>(files),
                                         webkit_uri_scheme_request_get_uri(request));
  // g_bytes_new copies the body, so the stream does not depend on `answer` outliving this call.
  GBytes* bytes = g_bytes_new(answer->body.data(), answer->body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, answer->body.size());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer->headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_content_type(response, answer->content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  // Drops only the references taken in this function, after the request has been finished with the
  // response.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  // Lives on main's stack for the whole main loop, so the pointer handed to the scheme handler
  // stays valid and needs no destroy notify.
  const core::EmbeddedFiles files(core::page_file_entries(), core::page_script_digests());
  WebKitWebContext* context = webkit_web_context_new();
  // The const_cast only fits the gpointer parameter; serve casts it back to const.
  webkit_web_context_register_uri_scheme(context, "core", &serve, const_cast<core::EmbeddedFiles*>(&files), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "core");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "core");

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // The first-paint benchmark finds this window by this exact title and a width of at least 1200.
  gtk_window_set_title(GTK_WINDOW(window), "Tamarel");
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  // Ends gtk_main when the window closes, so main returns.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "core://localhost/");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
