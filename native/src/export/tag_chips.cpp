#include "export/tag_chips.h"

#include "export/html_escape.h"
#include "export/white_space.h"

namespace quillnest::html_export {

std::string render_tag_chips(std::string_view tags) {
  std::string chips;
  for (std::size_t start = 0; start <= tags.size();) {
    std::size_t comma = tags.find(',', start);
    if (comma == std::string_view::npos) comma = tags.size();
    const std::string_view name = trim_white_space(tags.substr(start, comma - start));
    if (!name.empty()) {
      chips += R"(<span class="badge tag">#)";
      append_escaped_html(chips, name);
      chips += "</span>";
    }
    start = comma + 1;
  }
  return chips;
}

}  // namespace quillnest::html_export
