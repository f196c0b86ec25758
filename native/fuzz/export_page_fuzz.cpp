// Renders pages from arbitrary snippets, folders and language codes and parses each with the
// strict test parser: the page must stay well-formed, hold no element or attribute but its own
// (one script, one style sheet), and every text of the input must come back exactly, so nothing
// is escaped twice or not at all.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_page.h"
#include "export/note_title.h"
#include "export/white_space.h"
#include "support/html_tree.h"

namespace {

using namespace quillnest;
using quillnest::testing::HtmlNode;

void require(bool condition) {
  if (!condition) std::abort();
}

const std::set<std::string_view> kTags{"html", "head",    "meta", "title", "style", "body",
                                       "main", "section", "h1",   "p",     "div",   "article",
                                       "h2",   "span",    "br",   "script"};
const std::set<std::string_view> kAttributes{"lang",    "charset", "name",
                                             "content", "class",   "data-timestamp"};

void check_elements(const HtmlNode& node, std::size_t& scripts, std::size_t& styles) {
  for (const HtmlNode& child : node.children) {
    if (child.is_text()) continue;
    require(kTags.contains(child.tag));
    for (const auto& [name, value] : child.attributes) require(kAttributes.contains(name));
    scripts += child.tag == "script";
    styles += child.tag == "style";
    check_elements(child, scripts, styles);
  }
}

// The names a tags text shows as chips, in order.
std::vector<std::string> chip_names(std::string_view tags) {
  std::vector<std::string> names;
  for (std::size_t start = 0; start <= tags.size();) {
    std::size_t comma = tags.find(',', start);
    if (comma == std::string_view::npos) comma = tags.size();
    const std::string_view name = html_export::trim_white_space(tags.substr(start, comma - start));
    if (!name.empty()) names.push_back("#" + std::string(name));
    start = comma + 1;
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string language = input.ConsumeRandomLengthString(12);
  std::vector<records::Folder> folders(input.ConsumeIntegralInRange<std::size_t>(0, 3));
  for (records::Folder& folder : folders) {
    folder.id = input.ConsumeRandomLengthString(4);
    folder.name = input.ConsumeRandomLengthString(24);
  }
  std::vector<records::Snippet> snippets(input.ConsumeIntegralInRange<std::size_t>(0, 6));
  for (records::Snippet& s : snippets) {
    const auto flags = input.ConsumeIntegral<std::uint8_t>();
    s.is_pinned = flags & 1;
    s.is_favorite = flags & 2;
    s.is_todo = flags & 4;
    s.is_done = flags & 8;
    s.is_archived = flags & 16;
    if (flags & 32) s.folder_id = input.ConsumeRandomLengthString(4);
    s.created_at = input.ConsumeIntegral<std::int64_t>();
    s.updated_at = input.ConsumeIntegral<std::int64_t>();
    s.tags = input.ConsumeRandomLengthString(40);
    s.content = input.ConsumeRandomLengthString(200);
  }
  if (input.remaining_bytes() > 0 && !snippets.empty()) {
    snippets.back().content += input.ConsumeBytesAsString(input.remaining_bytes());
  }

  const std::string page = html_export::render_export_page(snippets, folders, language);
  auto parsed = quillnest::testing::parse_html(page);
  require(parsed.has_value());
  std::size_t scripts = 0;
  std::size_t styles = 0;
  check_elements(*parsed, scripts, styles);
  require(scripts == 1 && styles == 1);

  const auto html = quillnest::testing::find_elements(*parsed, "html");
  require(html.size() == 1 && html[0]->attribute("lang") == language);
  const auto cards = quillnest::testing::find_elements(*parsed, "article", "note-card");
  require(cards.size() == snippets.size());
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const auto h2 = quillnest::testing::find_elements(*cards[i], "h2");
    require(h2.size() == 1 &&
            h2[0]->text_content() == html_export::derive_note_title(snippets[i].content));
    const auto body = quillnest::testing::find_elements(*cards[i], "div", "note-content");
    require(body.size() == 1 && body[0]->text_content() == snippets[i].content);
    const auto chips = quillnest::testing::find_elements(*cards[i], "span", "tag");
    const std::vector<std::string> names = chip_names(snippets[i].tags);
    require(chips.size() == names.size());
    for (std::size_t k = 0; k < chips.size(); ++k) require(chips[k]->text_content() == names[k]);
    const auto dates = quillnest::testing::find_elements(*cards[i], "span", "date");
    require(dates.size() == 2 &&
            dates[0]->attribute("data-timestamp") == std::to_string(snippets[i].created_at) &&
            dates[1]->attribute("data-timestamp") == std::to_string(snippets[i].updated_at));
  }
  return 0;
}
