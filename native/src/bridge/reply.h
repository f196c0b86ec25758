#pragma once

#include <string>
#include <string_view>

#include "commands/call.h"

namespace quillnest::bridge {

// What settles the page's promise: an object {ok: the result's JSON text} or {err: the error
// text}, each member a string. The result crosses as the text the command wrote (ascii_json)
// and is parsed once in the page: copying it into a reply text first, or building the value
// natively, costs more than the parse for a list of many megabytes. A long list comes as the
// reply's first part and later parts asked for by index (decode_part_request, ReplyStore), so
// that the page parses one while the command still writes the next; the listing writes those
// parts in ASCII and says how the bridge script puts them together (commands/snippet_listing.h),
// and they go as they are, without this. An answer already in ASCII goes as it is too.
struct BridgeReply {
  const char* key;  // "ok" or "err"
  std::string text;
};
BridgeReply bridge_reply(commands::Answer answer);

// The same JSON with every non-ASCII character written as a \u escape (surrogate pairs above
// U+FFFF). The web view keeps an ASCII text in one byte a character, half what any other text
// takes, and converts and carries it faster. `json` must be valid UTF-8.
std::string ascii_json(std::string_view json);

}  // namespace quillnest::bridge
