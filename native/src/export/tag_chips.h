#pragma once

#include <string>
#include <string_view>

namespace quillnest::html_export {

// One `<span class="badge tag">#name</span>` per comma-separated piece of `tags` that is not
// blank once trimmed, in order and joined with nothing between; names are escaped and
// otherwise kept as stored (case, duplicates, a leading "#").
std::string render_tag_chips(std::string_view tags);

}  // namespace quillnest::html_export
