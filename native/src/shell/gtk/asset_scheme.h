#pragma once

#include <webkit2/webkit2.h>

#include "app/embedded_assets.h"

namespace quillnest::shell::gtk {

// Serves `assets` under the app scheme of `context` and registers the scheme as secure and
// CORS-enabled. Any other host, a refused path or a file outside the table answers 404.
// `assets` must outlive the context.
void register_asset_scheme(WebKitWebContext* context, const app::EmbeddedAssets& assets);

}  // namespace quillnest::shell::gtk
