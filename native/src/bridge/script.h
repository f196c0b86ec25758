#pragma once

#include <string>
#include <string_view>

namespace quillnest::bridge {

// The script that defines window.quillnestBridge; injected at document start into the top
// frame, posting to the script message handler named `channel` (letters, digits and "-" only).
// The web view shows a handler by name to every frame, so the name is the bridge's key: it must
// be unguessable, and this script the only one told it.
std::string bridge_script(std::string_view channel);

}  // namespace quillnest::bridge
