/*
 * Answers the web view's requests for the app scheme from a table of assets. Registration gives
 * WebKit a callback together with the table's address; the callback looks up each request's path.
 * A found file and a 404 both leave through the one function that builds the response, so error
 * replies carry the content security policy too.
 */
#include "shell/gtk/asset_scheme.h"

#include <string>

#include "app/app_origin.h"

namespace quillnest::shell::gtk {
namespace {

void finish(WebKitURISchemeRequest* request, std::string bytes, const char* mime_type, guint status,
            const char* reason) {
  const auto length = static_cast<gint64>(bytes.size());
  // The GBytes takes over this copy and frees it, so the body can be read after `bytes` is gone.
  // For an empty file g_memdup2 gives null, which GBytes accepts with size 0.
  GBytes* body = g_bytes_new_take(g_memdup2(bytes.data(), bytes.size()), bytes.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
  webkit_uri_scheme_response_set_status(response, status, reason);
  webkit_uri_scheme_response_set_content_type(response, mime_type);
  // The page's own fetches see the type only as a header.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", mime_type);
  const std::string policy(app::kContentSecurityPolicy);
  soup_message_headers_replace(headers, "Content-Security-Policy", policy.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  // Drops only the references made here. `headers` is not among them, because the response took
  // ownership of it above.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& assets = *static_cast<const app::EmbeddedAssets*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A path that is in the table still gets the 404 when its address is refused.
  if (uri && path && app::is_app_address(uri)) {
    if (auto asset = assets.get(path)) {
      const std::string mime_type(asset->mime_type);
      finish(request, std::move(asset->bytes), mime_type.c_str(), 200, "OK");
      return;
    }
  }
  finish(request, "Not Found", "text/plain", 404, "Not Found");
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const app::EmbeddedAssets& assets) {
  const std::string scheme(app::kAppScheme);
  // No destroy callback is given, since the table stays the caller's. The const_cast only fits it
  // into a gpointer; `serve` reads it as const again.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve,
                                         const_cast<app::EmbeddedAssets*>(&assets), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace quillnest::shell::gtk
