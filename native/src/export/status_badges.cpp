#include "export/status_badges.h"

#include <array>

#include "export/export_language.h"
#include "export/html_escape.h"

namespace quillnest::html_export {

std::string render_status_badges(const records::Snippet& snippet, std::string_view language) {
  const BadgeLabels& labels = badge_labels(select_export_language(language));
  const std::array<bool, 5> flags{snippet.is_pinned, snippet.is_favorite, snippet.is_todo,
                                  snippet.is_done, snippet.is_archived};
  std::string badges;
  for (std::size_t i = 0; i < flags.size(); ++i) {
    if (!flags[i]) continue;
    badges += R"(<span class="badge status">)";
    append_escaped_html(badges, labels[i]);
    badges += "</span>";
  }
  return badges;
}

}  // namespace quillnest::html_export
