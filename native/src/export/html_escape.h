#pragma once

#include <string>
#include <string_view>

namespace quillnest::html_export {

// Writes &, <, >, " and ' as "&amp;", "&lt;", "&gt;", "&quot;" and "&#39;" and copies every
// other byte unchanged, so the result can stand in element content and in a double-quoted
// attribute and shows exactly as `text`. Existing entities are escaped again, never decoded.
std::string escape_html(std::string_view text);

// The same, appended to `out`.
void append_escaped_html(std::string& out, std::string_view text);

}  // namespace quillnest::html_export
