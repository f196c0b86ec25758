#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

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

// The bridge script's request for part `index` of the list under `token`: the text
// "part <token> <index>", which is never a JSON message.
struct PartRequest {
  std::string token;
  std::size_t index;
};
std::optional<PartRequest> decode_part_request(std::string_view text);

}  // namespace quillnest::bridge
