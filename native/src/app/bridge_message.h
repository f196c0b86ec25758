#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "commands/call.h"
#include "records/json_value.h"

namespace quillnest::app {

// One call as the page's bridge script posts it: the JSON text {"cmd": name, "args": value},
// or {"cmd": name, "bytes": "<base64>"} when the page passed an ArrayBuffer or a typed array.
struct BridgeMessage {
  std::string name;
  records::Arguments args;
};

// The error is a short description of what is malformed.
tl::expected<BridgeMessage, std::string> decode_bridge_message(std::string_view text);

// The reply text the bridge script settles the page's promise from: {"ok": result} or
// {"err": "text"}.
std::string encode_bridge_reply(const commands::Answer& answer);

// The script that defines window.quillnestBridge; injected at document start into the top
// frame, posting to the script message handler named `channel` (letters, digits and "-" only).
// The web view shows a handler by name to every frame, so the name is the bridge's key: it must
// be unguessable, and this script the only one told it.
std::string bridge_script(std::string_view channel);

}  // namespace quillnest::app
