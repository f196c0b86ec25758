// Status badges and note cards of the HTML export.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "export/export_language.h"
#include "export/html_escape.h"
#include "export/note_card.h"
#include "export/note_title.h"
#include "export/status_badges.h"
#include "export/tag_chips.h"
#include "support/html_tree.h"

namespace quillnest::html_export {
namespace {

using quillnest::testing::HtmlNode;
using records::Folder;
using records::Snippet;

// Sets the five flags that have a badge and leaves everything else at its default, so a test using
// it depends on the flags alone.
Snippet all_flags() {
  Snippet s;
  s.is_pinned = s.is_favorite = s.is_todo = s.is_done = s.is_archived = true;
  return s;
}

// Builds the expected markup in the order given, with nothing between the spans; an empty list
// gives an empty string. Labels go in unescaped, so pass only text that HTML escaping would leave
// as it is.
std::string badges(std::initializer_list<std::string_view> labels) {
  std::string out;
  for (std::string_view label : labels) {
    out += R"(<span class="badge status">)" + std::string(label) + "</span>";
  }
  return out;
}

TEST(StatusBadges, AllFlagsInBadgeOrderPerLanguage) {
  EXPECT_EQ(render_status_badges(all_flags(), "en"),
            badges({"Pinned", "Favorite", "Todo", "Done", "Archived"}));
  EXPECT_EQ(render_status_badges(all_flags(), "zh-CN"),
            badges({"置顶", "收藏", "待办", "已完成", "已归档"}));
  EXPECT_EQ(render_status_badges(all_flags(), "ja-JP"),
            badges({"ピン留め", "お気に入り", "ToDo", "完了", "アーカイブ済み"}));
}

TEST(StatusBadges, EachFlagStandsAlone) {
  Snippet none;
  none.archived_at = 5;  // the stamp alone is no badge
  none.deleted_at = 6;
  // The empty code stands for the fallback language here; with no flag set, even the fallback must
  // give an empty string rather than an empty span.
  for (const char* language : {"en", "zh-CN", "ja-JP", ""}) {
    EXPECT_EQ(render_status_badges(none, language), "") << language;
  }
  Snippet todo;
  todo.is_todo = true;
  EXPECT_EQ(render_status_badges(todo, "ja-JP"), badges({"ToDo"}));
  EXPECT_EQ(render_status_badges(todo, "en"), badges({"Todo"}));
  todo.is_done = true;
  EXPECT_EQ(render_status_badges(todo, "en"), badges({"Todo", "Done"}));
  Snippet done;
  done.is_done = true;
  EXPECT_EQ(render_status_badges(done, "en"), badges({"Done"}));
  Snippet pinned_done;
  pinned_done.is_pinned = pinned_done.is_done = true;
  // Written out in full instead of through badges(), so the span markup is also checked without
  // relying on that helper.
  EXPECT_EQ(render_status_badges(pinned_done, "ja-JP"),
            "<span class=\"badge status\">ピン留め</span><span class=\"badge status\">完了</span>");
  Snippet archived;
  archived.is_archived = true;
  EXPECT_EQ(render_status_badges(archived, "en"), badges({"Archived"}));
}

TEST(StatusBadges, OnlyTheExactCodesSelectAnotherLanguage) {
  Snippet pinned;
  pinned.is_pinned = true;
  // Codes are compared byte for byte. Another case, a bare language, another script or region, or
  // a space on either side gives the English labels, just as an unknown or empty code does.
  for (const char* code : {"zh-cn", "ZH-CN", "ja-jp", "JA-JP", "zh", "ja", "zh-Hans", "zh-TW",
                           "en-US", "zh-CN ", " zh-CN", "en", "EN", "fr", ""}) {
    EXPECT_EQ(render_status_badges(pinned, code), badges({"Pinned"})) << code;
  }
  // The explicit length of 6 takes in the NUL after the five characters of "zh-CN". A comparison
  // that stopped at the NUL would choose Chinese; comparing the whole view gives English.
  EXPECT_EQ(select_export_language(std::string_view("zh-CN\0", 6)), ExportLanguage::english);
}

TEST(ExportLabels, HaveTheirExactByteLengths) {
  // Lengths in bytes of UTF-8 guard against a look-alike character slipping in.
  struct Expected {
    ExportLanguage language;
    // The order must match the `page` array built in the loop below, because the two are paired by
    // index alone.
    std::array<std::size_t, 8> page;  // description .. no-folder label
    std::array<std::size_t, 5> badges;
  };
  const Expected table[] = {
      {ExportLanguage::english, {59, 9, 5, 7, 8, 9, 5, 13}, {6, 8, 4, 4, 8}},
      {ExportLanguage::simplified_chinese, {45, 12, 9, 12, 9, 6, 6, 9}, {6, 6, 6, 9, 9}},
      {ExportLanguage::japanese, {99, 12, 12, 18, 15, 15, 4, 9}, {12, 15, 4, 6, 21}},
  };
  for (const Expected& row : table) {
    const PageLabels& p = page_labels(row.language);
    const std::array<std::string_view, 8> page{p.description, p.generated, p.notes, p.folders,
                                               p.archived,    p.favorites, p.todos, p.no_folder};
    for (std::size_t i = 0; i < page.size(); ++i) {
      EXPECT_EQ(page[i].size(), row.page[i]) << page[i];
      // Escaping must leave the labels unchanged, so a label gives the same page text whether or
      // not the renderer escapes it.
      EXPECT_EQ(escape_html(page[i]), page[i]);
    }
    // The title has no length in the table. Its prefix is checked for each language, and the
    // Chinese and Japanese titles are compared in full after the loop.
    EXPECT_TRUE(p.title.starts_with("Quillnest "));
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(badge_labels(row.language)[i].size(), row.badges[i]);
    }
  }
  EXPECT_EQ(page_labels(ExportLanguage::simplified_chinese).title, "Quillnest 笔记导出");
  EXPECT_EQ(page_labels(ExportLanguage::japanese).title, "Quillnest ノート書き出し");
  // Long vowel mark U+30FC, ideographic full stop U+3002.
  EXPECT_NE(page_labels(ExportLanguage::japanese).folders.find("\xE3\x83\xBC"),
            std::string_view::npos);
  EXPECT_TRUE(
      page_labels(ExportLanguage::simplified_chinese).description.ends_with("\xE3\x80\x82"));
  EXPECT_TRUE(page_labels(ExportLanguage::japanese).description.ends_with("\xE3\x80\x82"));
}

// The card parsed as a document fragment: its one <article>.
HtmlNode parse_card(const std::string& card) {
  auto tree = quillnest::testing::parse_html(card);
  // The streamed message is evaluated only when the check fails, so error() is not called on a
  // tree that parsed.
  EXPECT_TRUE(tree.has_value()) << tree.error() << "\n" << card;
  if (!tree) return {};
  auto articles = quillnest::testing::find_elements(*tree, "article", "note-card");
  EXPECT_EQ(articles.size(), 1u);
  // The found elements point into the local tree, so the node is returned as a copy. If there is
  // no article, an empty node goes back, and read_card() then fails on its child count instead of
  // following a bad pointer.
  return articles.empty() ? HtmlNode{} : *articles.front();
}

// What read_card() takes out of a card. Title, folder and body are text after parsing, so they
// compare directly with the stored strings; created and updated are the raw data-timestamp values,
// not formatted dates.
struct CardParts {
  std::string title, folder, created, badge_row_markup, body, updated;
  std::size_t body_elements = 0;
};

// Walks the card's fixed structure, failing on any deviation.
CardParts read_card(const HtmlNode& article) {
  CardParts parts;
  const auto top_level = article.elements();
  EXPECT_EQ(top_level.size(), 3u);
  // EXPECT_ records a failure and carries on, and ASSERT_ cannot be used in a function that
  // returns a value. Each count is therefore tested again before indexing, and the parts read so
  // far are returned.
  if (top_level.size() != 3) return parts;
  const HtmlNode& top = *top_level[0];
  EXPECT_EQ(top.attribute("class"), "note-top");
  const auto top_children = top.elements();
  EXPECT_EQ(top_children.size(), 2u);
  if (top_children.size() != 2) return parts;
  const auto heading = top_children[0]->elements();
  EXPECT_TRUE(top_children[0]->attributes.empty());
  EXPECT_EQ(heading.size(), 2u);
  if (heading.size() != 2) return parts;
  EXPECT_EQ(heading[0]->tag, "h2");
  parts.title = heading[0]->text_content();
  const auto meta = heading[1]->elements();
  EXPECT_EQ(heading[1]->attribute("class"), "meta-row");
  EXPECT_EQ(meta.size(), 2u);
  if (meta.size() != 2) return parts;
  EXPECT_EQ(meta[0]->attribute("class"), "meta");
  parts.folder = meta[0]->text_content();
  EXPECT_EQ(meta[1]->attribute("class"), "meta date");
  // The date element must be empty in the written card: the stamp is carried by the attribute, and
  // the page's script fills in the text later.
  EXPECT_TRUE(meta[1]->children.empty());
  // No decimal stamp can equal "missing", so a lost attribute fails the caller's comparison
  // instead of looking like an empty value.
  parts.created = meta[1]->attribute("data-timestamp").value_or("missing");
  EXPECT_EQ(top_children[1]->attribute("class"), "badge-row");

  const HtmlNode& content = *top_level[1];
  EXPECT_EQ(content.attribute("class"), "note-content");
  parts.body = content.text_content();
  for (const HtmlNode* element : content.elements()) {
    // Line breaks are the only elements allowed in the body. A tag from the note's text that got
    // through unescaped would be counted as an element and fail here.
    EXPECT_EQ(element->tag, "br");
    ++parts.body_elements;
  }
  const HtmlNode& footer = *top_level[2];
  EXPECT_EQ(footer.attribute("class"), "meta-row");
  const auto dates = footer.elements();
  EXPECT_EQ(dates.size(), 1u);
  if (dates.size() == 1) {
    EXPECT_EQ(dates[0]->attribute("class"), "meta date");
    EXPECT_TRUE(dates[0]->children.empty());
    parts.updated = dates[0]->attribute("data-timestamp").value_or("missing");
  }
  return parts;
}

TEST(NoteCard, ShowsEveryHostileTextExactlyAsStored) {
  Snippet s;
  // Holds closing tags for the card's own elements, an opened comment, a CR LF pair and text that
  // already looks escaped. The two line feeds in it account for the two <br /> elements expected
  // below.
  s.content = "<script>alert('x')</script> & \"q\"\n</div></article><!--\r\n&amp; 中文 ノート";
  // Splits at the commas into three tags, the last of which loses its outer spaces. The stored
  // "&amp;" must appear as "&amp;amp;" in the markup, since it is plain text and not an entity.
  s.tags = "<b>,&amp;, \"x\" ";
  s.folder_id = "f1";
  s.is_favorite = true;
  s.created_at = 1700000000123;
  // A negative stamp must reach the attribute with its sign, neither clamped to zero nor dropped.
  s.updated_at = -42;
  const FolderNameMap folders = build_folder_name_map({{"f1", "A&B <'x'> \"y\"", 0}});
  const std::string card = render_note_card(s, folders, "Uncategorized", "en");

  const CardParts parts = read_card(parse_card(card));
  EXPECT_EQ(parts.title, "<script>alert('x')</script> & \"q\"");
  EXPECT_EQ(parts.folder, "A&B <'x'> \"y\"");
  EXPECT_EQ(parts.created, "1700000000123");
  EXPECT_EQ(parts.updated, "-42");
  EXPECT_EQ(parts.body, s.content);  // every line feed came back as exactly one <br />
  EXPECT_EQ(parts.body_elements, 2u);
  // Only the line feed becomes a <br />; the carriage return before it stays in the markup, which
  // is why the body can equal the stored content exactly.
  EXPECT_NE(card.find("\r<br />"), std::string::npos);
  EXPECT_NE(card.find(R"(<div class="badge-row"><span class="badge status">Favorite</span>)"
                      R"(<span class="badge tag">#&lt;b&gt;</span>)"
                      R"(<span class="badge tag">#&amp;amp;</span>)"
                      R"(<span class="badge tag">#&quot;x&quot;</span></div>)"),
            std::string::npos);
}

// Subtracts the variable parts from the card's size, so any change to the fixed markup, even one
// space of indentation, alters the remaining 675.
TEST(NoteCard, FixedTextIs675BytesAroundTheSlots) {
  Snippet s;
  s.content = "T & t\nline";
  s.tags = "a,b";
  s.is_pinned = true;
  // The extreme values give the longest stamps: 19 digits plus a sign make 20 characters for the
  // minimum, and 19 for the maximum. Those are the two literal numbers in the sum below.
  s.created_at = std::numeric_limits<std::int64_t>::min();
  s.updated_at = std::numeric_limits<std::int64_t>::max();
  const std::string card = render_note_card(s, {}, "未分组", "zh-CN");
  const std::size_t slots =
      escape_html(derive_note_title(s.content)).size() + std::string("未分组").size() +
      20 /* created */ + render_status_badges(s, "zh-CN").size() + render_tag_chips(s.tags).size() +
      std::string("T &amp; t<br />line").size() + 19 /* updated */;
  EXPECT_EQ(card.size(), 675 + slots);
  EXPECT_TRUE(card.starts_with("\n                <article class=\"note-card\">\n"));
  // The page relies on these outer line feeds and the sixteen trailing spaces for the gap between
  // two cards, so they belong to the card's contract.
  EXPECT_TRUE(card.ends_with("\n                </article>\n                "));
  const CardParts parts = read_card(parse_card(card));
  EXPECT_EQ(parts.created, "-9223372036854775808");
  EXPECT_EQ(parts.updated, "9223372036854775807");
}

TEST(NoteCard, FolderLabelComesFromTheMapByExactId) {
  // "dup" appears twice and the later entry wins, giving "new". "f2" has an empty name: it is
  // found, so its label is empty and the fallback is not used.
  const std::vector<Folder> folders{
      {"f1", "Work", 1}, {"f2", "", 2}, {"dup", "old", 3}, {"dup", "new", 4}};
  const FolderNameMap map = build_folder_name_map(folders);
  struct Row {
    std::optional<std::string> folder_id;
    // A pointer lets one row look up the known id "f1" in an empty map and expect the fallback.
    const FolderNameMap* map;
    std::string expected;
  };
  const FolderNameMap empty;
  const Row rows[] = {
      {std::nullopt, &map, "Uncategorized"},
      {"f1", &map, "Work"},
      {"F1", &map, "Uncategorized"},
      {" f1", &map, "Uncategorized"},
      {"f1 ", &map, "Uncategorized"},
      {"missing", &map, "Uncategorized"},
      {"f2", &map, ""},
      {"dup", &map, "new"},
      {"f1", &empty, "Uncategorized"},
      {"", &map, "Uncategorized"},
  };
  // The fallback label is passed in by the caller, so it does not depend on the empty language
  // code used here.
  for (const Row& row : rows) {
    Snippet s;
    s.folder_id = row.folder_id;
    const CardParts parts =
        read_card(parse_card(render_note_card(s, *row.map, "Uncategorized", "")));
    EXPECT_EQ(parts.folder, row.expected) << row.folder_id.value_or("(none)");
  }
}

TEST(NoteCard, BodyLineBreaksAndEmptyParts) {
  struct Row {
    std::string content;
    std::string body_markup;
    std::string title;
  };
  // Titles and bodies treat whitespace differently. "\ta  b" keeps its tab in the body, while the
  // title drops it but keeps the two inner spaces. Content with nothing but line feeds has no
  // title text, yet still yields three breaks.
  const Row rows[] = {
      {"", R"(<div class="note-content"></div>)", "Untitled note"},
      {"one\ntwo", R"(<div class="note-content">one<br />two</div>)", "one"},
      {"one\r\ntwo", "<div class=\"note-content\">one\r<br />two</div>", "one"},
      {"end\n", R"(<div class="note-content">end<br /></div>)", "end"},
      {"\n\n\n", R"(<div class="note-content"><br /><br /><br /></div>)", "Untitled note"},
      {"\ta  b", "<div class=\"note-content\">\ta  b</div>", "a  b"},
  };
  for (const Row& row : rows) {
    Snippet s;
    s.content = row.content;
    const std::string card = render_note_card(s, {}, "Uncategorized", "en");
    EXPECT_NE(card.find(row.body_markup), std::string::npos) << card;
    // Without flags or tags the row element is still written, just empty; read_card() counts on
    // finding it as the second child of the top part.
    EXPECT_NE(card.find(R"(<div class="badge-row"></div>)"), std::string::npos);
    const CardParts parts = read_card(parse_card(card));
    EXPECT_EQ(parts.title, row.title);
    EXPECT_EQ(parts.body, row.content);
  }
}

TEST(NoteCard, TitleIsCutBeforeEscaping) {
  Snippet s;
  // The 47 letters and the "&" make 48 characters, which are kept; "tail" becomes "...". Cutting
  // after escaping would split "&amp;" and leave a bare "&" at the end of the title's markup.
  s.content = std::string(47, 'x') + "&" + "tail";
  const std::string card = render_note_card(s, {}, "Uncategorized", "en");
  EXPECT_NE(card.find("<h2>" + std::string(47, 'x') + "&amp;...</h2>"), std::string::npos);
  EXPECT_EQ(read_card(parse_card(card)).title, std::string(47, 'x') + "&...");
}

}  // namespace
}  // namespace quillnest::html_export
