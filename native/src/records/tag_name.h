#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillnest::records {

// Trim Unicode White_Space, drop leading "#", full default lower-casing (Final_Sigma, no locale
// rules). Nothing when the result is empty. `text` must be UTF-8.
std::optional<std::string> normalize_tag(std::string_view text);

}  // namespace quillnest::records
