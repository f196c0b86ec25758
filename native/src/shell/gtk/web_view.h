#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/context.h"
#include "shell/gtk/bridge.h"

namespace quillnest::shell::gtk {

struct WebViewOptions {
  const app::EmbeddedAssets* assets;              // served under the app scheme; outlives the view
  const CallHandler* handler;                     // receives every bridge call; outlives the view
  std::optional<std::filesystem::path> data_dir;  // the page's local storage and other data
  std::optional<std::filesystem::path> cache_dir;
  std::string url;  // the page to load
};

// A web view with its own web context: the asset scheme, the bridge, persistent website data,
// a navigation policy that keeps every frame on our origin (foreign addresses, dropped files
// and new windows are refused), so no foreign content ever reaches the bridge, and recovery
// from an ended web process (view_recovery.h).
// The view starts loading `url` at once. Returns a floating reference.
WebKitWebView* create_web_view(const WebViewOptions& options);

}  // namespace quillnest::shell::gtk
