#pragma once

#include <string_view>

#include "commands/call.h"
#include "platform/url_opener.h"

namespace quillnest::commands {

// Hands an address that begins exactly with "https://" or "http://" to the system's handler,
// unchanged and without waiting for it; any other address answers "unsupported url scheme".
// Answers null.
Answer open_external_url(const platform::UrlOpener& opener, std::string_view url);

}  // namespace quillnest::commands
