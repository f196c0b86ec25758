#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quillnest::records {

// Standard base64 with padding (how the page's bridge and the harness carry a raw-bytes
// payload): nothing but the alphabet, at most two "=" at the end, no blanks. Nothing when the
// text is not of that form.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace quillnest::records
