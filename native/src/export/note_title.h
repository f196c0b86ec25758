#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillnest::html_export {

inline constexpr std::string_view kUntitledNote = "Untitled note";
inline constexpr std::size_t kTitleLimit = 48;  // Unicode scalar values

// The first line of `content` (cut at line feeds only) that is not blank once trimmed of
// White_Space, trimmed; past 48 characters its first 48 followed by "...". "Untitled note" when
// every line is blank. Not escaped.
std::string derive_note_title(std::string_view content);

}  // namespace quillnest::html_export
