#include "export/note_card.h"

#include "export/html_escape.h"
#include "export/note_title.h"
#include "export/status_badges.h"
#include "export/tag_chips.h"

namespace quillnest::html_export {
namespace {

std::string_view folder_label(const records::Snippet& snippet, const FolderNameMap& folder_names,
                              std::string_view no_folder_label) {
  if (!snippet.folder_id || folder_names.empty()) return no_folder_label;
  auto found = folder_names.find(*snippet.folder_id);
  return found == folder_names.end() ? std::string_view(no_folder_label)
                                     : std::string_view(found->second);
}

// The escaped content, each line feed then written as "<br />".
std::string render_body(std::string_view content) {
  const std::string escaped = escape_html(content);
  std::string body;
  body.reserve(escaped.size());
  for (char c : escaped) {
    if (c == '\n') {
      body += "<br />";
    } else {
      body += c;
    }
  }
  return body;
}

}  // namespace

FolderNameMap build_folder_name_map(const std::vector<records::Folder>& folders) {
  FolderNameMap names;
  if (!folders.empty()) names.reserve(folders.size());
  for (const records::Folder& folder : folders) names.insert_or_assign(folder.id, folder.name);
  return names;
}

std::string render_note_card(const records::Snippet& snippet, const FolderNameMap& folder_names,
                             std::string_view no_folder_label, std::string_view language) {
  const std::string title = escape_html(derive_note_title(snippet.content));
  const std::string folder = escape_html(folder_label(snippet, folder_names, no_folder_label));
  const std::string created = std::to_string(snippet.created_at);
  const std::string badges = render_status_badges(snippet, language);
  const std::string chips = render_tag_chips(snippet.tags);
  const std::string body = render_body(snippet.content);
  const std::string updated = std::to_string(snippet.updated_at);

  constexpr std::size_t kFixedLength = 675;
  std::string card;
  card.reserve(kFixedLength + title.size() + folder.size() + created.size() + badges.size() +
               chips.size() + body.size() + updated.size());
  card += "\n";
  card += R"(                <article class="note-card">
                  <div class="note-top">
                    <div>
                      <h2>)";
  card += title;
  card += R"(</h2>
                      <div class="meta-row">
                        <span class="meta">)";
  card += folder;
  card += R"(</span>
                        <span class="meta date" data-timestamp=")";
  card += created;
  card += R"("></span>
                      </div>
                    </div>
                    <div class="badge-row">)";
  card += badges;
  card += chips;
  card += R"(</div>
                  </div>
                  <div class="note-content">)";
  card += body;
  card += R"(</div>
                  <div class="meta-row">
                    <span class="meta date" data-timestamp=")";
  card += updated;
  card += R"("></span>
                  </div>
                </article>
                )";
  return card;
}

}  // namespace quillnest::html_export
