#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "commands/call.h"
#include "records/json_value.h"

namespace quillnest::bridge {

// One call as the page's bridge script posts it: the JSON text {"cmd": name, "args": value},
// or {"cmd": name, "bytes": "<base64>"} when the page passed an ArrayBuffer or a typed array.
struct BridgeMessage {
  std::string name;
  records::Arguments args;
};

// The error is a short description of what is malformed.
tl::expected<BridgeMessage, std::string> decode_bridge_message(std::string_view text);

// What settles the page's promise: an object {ok: the result's JSON text} or {err: the error
// text}, each member a string. The result crosses as the text the command wrote (ascii_json)
// and is parsed once in the page: copying it into a reply text first, or building the value
// natively, costs more than the parse for a list of many megabytes. A long list comes as the
// reply's first part and later parts asked for by index (decode_part_request, ReplyStore), so
// that the page parses one while the command still writes the next; the last part is their
// order (commands::PartSink), which the bridge script applies. Those parts are in ASCII and go
// as they are, without this. An answer already in ASCII, as a list's order is, goes as it is too.
struct BridgeReply {
  const char* key;  // "ok" or "err"
  std::string text;
};
BridgeReply bridge_reply(commands::Answer answer);

// The bridge script's request for part `index` of the list under `token`: the text
// "part <token> <index>", which is never a JSON message.
struct PartRequest {
  std::string token;
  std::size_t index;
};
std::optional<PartRequest> decode_part_request(std::string_view text);

// The same JSON with every non-ASCII character written as a \u escape (surrogate pairs above
// U+FFFF). The web view keeps an ASCII text in one byte a character, half what any other text
// takes, and converts and carries it faster. `json` must be valid UTF-8.
std::string ascii_json(std::string_view json);

// The script that defines window.quillnestBridge; injected at document start into the top
// frame, posting to the script message handler named `channel` (letters, digits and "-" only).
// The web view shows a handler by name to every frame, so the name is the bridge's key: it must
// be unguessable, and this script the only one told it.
std::string bridge_script(std::string_view channel);

}  // namespace quillnest::bridge
