// The standalone export page: frame, statistics, labels, layout, and what a browser makes of it.
#include "export/export_page.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "export/wall_clock.h"
#include "support/html_tree.h"

namespace quillnest::html_export {
namespace {

using quillnest::testing::find_elements;
using quillnest::testing::HtmlNode;
using records::Folder;
using records::Snippet;

// Cutting to whole milliseconds keeps the order of two readings, so a stamp taken between two
// calls lies within both bounds, ends included.
std::int64_t now_ms() { return unix_milliseconds(std::chrono::system_clock::now()); }

// Returns the tree by value. find_elements() gives pointers into it, so a caller that keeps such
// pointers must also keep the document in a variable. A page that fails to parse yields an empty
// node.
HtmlNode parse_page(const std::string& page) {
  auto tree = quillnest::testing::parse_html(page);
  EXPECT_TRUE(tree.has_value()) << tree.error();
  return tree ? *tree : HtmlNode{};
}

// One statistic as read from the page. The value is the visible text, except for the first card,
// where it is the stamp from the attribute.
struct Stat {
  std::string label;
  std::string value;
};

// The six statistic cards, each checked for its fixed shape.
std::vector<Stat> read_stats(const HtmlNode& document) {
  std::vector<Stat> stats;
  auto containers = find_elements(document, "div", "stats");
  EXPECT_EQ(containers.size(), 1u);
  if (containers.size() != 1) return stats;
  for (const HtmlNode* card : containers[0]->elements()) {
    EXPECT_EQ(card->attribute("class"), "stat-card");
    const auto parts = card->elements();
    EXPECT_EQ(parts.size(), 2u);
    // A malformed card is left out, so the count at the end falls short of six and callers stop
    // before indexing.
    if (parts.size() != 2) continue;
    EXPECT_EQ(parts[0]->attribute("class"), "label");
    Stat stat{parts[0]->text_content(), parts[1]->text_content()};
    // No entry yet means this is the first card, the generation date. Its element must be empty,
    // because the script writes the text when the page is opened.
    if (stats.empty()) {
      EXPECT_EQ(parts[1]->attribute("class"), "value date");
      EXPECT_TRUE(parts[1]->children.empty());
      stat.value = parts[1]->attribute("data-timestamp").value_or("missing");
    } else {
      EXPECT_EQ(parts[1]->attribute("class"), "value");
    }
    stats.push_back(stat);
  }
  EXPECT_EQ(stats.size(), 6u);
  return stats;
}

// The content is the same for each note, so tests using this can tell notes apart only by their
// flags and their number.
Snippet flagged(bool archived, bool favorite, bool todo, bool done = false) {
  Snippet s;
  s.content = "note";
  s.is_archived = archived;
  s.is_favorite = favorite;
  s.is_todo = todo;
  s.is_done = done;
  return s;
}

TEST(ExportPage, FrameAndStatistics) {
  const std::vector<Snippet> snippets{flagged(true, true, true), flagged(false, false, true, true),
                                      flagged(true, false, false), flagged(false, true, false)};
  const std::vector<Folder> folders{{"a", "A", 1}, {"b", "B", 2}, {"c", "C", 3}};
  const std::int64_t before = now_ms();
  const std::string page = render_export_page(snippets, folders, "en");
  const std::int64_t after = now_ms();

  const HtmlNode document = parse_page(page);
  const auto top = document.elements();
  ASSERT_EQ(top.size(), 1u);
  const HtmlNode& html = *top[0];
  EXPECT_EQ(html.tag, "html");
  EXPECT_EQ(html.attribute("lang"), "en");
  const auto sections = html.elements();
  ASSERT_EQ(sections.size(), 2u);
  const auto head = sections[0]->elements();
  ASSERT_EQ(head.size(), 4u);
  // Comparing the whole attribute list also rules out extra attributes. decltype names the
  // container type without tying the test to it.
  EXPECT_EQ(head[0]->attributes, (decltype(head[0]->attributes){{"charset", "utf-8"}}));
  EXPECT_EQ(head[1]->attributes,
            (decltype(head[1]->attributes){{"name", "viewport"},
                                           {"content", "width=device-width, initial-scale=1"}}));
  EXPECT_EQ(head[2]->tag, "title");
  EXPECT_EQ(head[2]->text_content(), "Quillnest Notes Export");
  EXPECT_EQ(head[3]->tag, "style");

  const auto body = sections[1]->elements();
  ASSERT_EQ(body.size(), 2u);
  EXPECT_EQ(body[0]->tag, "main");
  EXPECT_EQ(body[0]->attribute("class"), "page");
  // The script comes after the main element, so the date elements are already in the document when
  // it runs.
  EXPECT_EQ(body[1]->tag, "script");
  const auto main_sections = body[0]->elements();
  ASSERT_EQ(main_sections.size(), 2u);
  EXPECT_EQ(main_sections[0]->attribute("class"), "hero");
  EXPECT_EQ(main_sections[1]->attribute("class"), "notes");
  const auto hero = main_sections[0]->elements();
  ASSERT_EQ(hero.size(), 3u);
  EXPECT_EQ(hero[0]->tag, "h1");
  EXPECT_EQ(hero[0]->text_content(), "Quillnest Notes Export");
  EXPECT_EQ(hero[1]->tag, "p");
  EXPECT_EQ(hero[1]->text_content(), "A standalone HTML snapshot generated from your local notes.");

  const std::vector<Stat> stats = read_stats(document);
  ASSERT_EQ(stats.size(), 6u);
  EXPECT_EQ(stats[0].label, "Generated");
  // std::stoll() throws on the "missing" placeholder, so a lost stamp fails the test as well.
  const std::int64_t generated = std::stoll(stats[0].value);
  EXPECT_GE(generated, before);
  EXPECT_LE(generated, after);
  const std::vector<std::pair<std::string, std::string>> counts{
      {"Notes", "4"}, {"Folders", "3"}, {"Archived", "2"}, {"Favorites", "2"}, {"Todos", "2"}};
  for (std::size_t i = 0; i < counts.size(); ++i) {
    // Shifted by one, because the first statistic is the generation date and was checked above.
    EXPECT_EQ(stats[i + 1].label, counts[i].first);
    EXPECT_EQ(stats[i + 1].value, counts[i].second);
  }
  // Searches only inside the notes section, so a card placed elsewhere on the page would be missed
  // and the count would fail.
  EXPECT_EQ(find_elements(*main_sections[1], "article", "note-card").size(), 4u);
}

TEST(ExportPage, LanguagesChooseLabelsWhileLangKeepsTheCode) {
  struct Row {
    std::string code;
    std::string title;
    std::vector<std::string> labels;
    std::string no_folder;
  };
  const std::vector<std::string> english{"Generated", "Notes",     "Folders",
                                         "Archived",  "Favorites", "Todos"};
  // Only the first two codes match exactly; the rest get English. The last one tries to close the
  // attribute and open a script, and must come back from the parser as the plain value of lang.
  const std::vector<Row> rows{
      {"zh-CN",
       "Quillnest 笔记导出",
       {"导出时间", "笔记数", "文件夹数", "已归档", "收藏", "待办"},
       "未分组"},
      {"ja-JP",
       "Quillnest ノート書き出し",
       {"生成日時", "ノート数", "フォルダー数", "アーカイブ", "お気に入り", "ToDo"},
       "未分類"},
      {"en", "Quillnest Notes Export", english, "Uncategorized"},
      {"", "Quillnest Notes Export", english, "Uncategorized"},
      {"EN", "Quillnest Notes Export", english, "Uncategorized"},
      {"zh-cn", "Quillnest Notes Export", english, "Uncategorized"},
      {"JA-JP", "Quillnest Notes Export", english, "Uncategorized"},
      {"ja-JP ", "Quillnest Notes Export", english, "Uncategorized"},
      {"\"><script>alert(1)</script>&'", "Quillnest Notes Export", english, "Uncategorized"},
  };
  Snippet unfiled;
  unfiled.content = "x";
  for (const Row& row : rows) {
    // The note has no folder and the folder list is empty, so the card has to show the label for
    // unfiled notes in the chosen language.
    const std::string page = render_export_page({unfiled}, {}, row.code);
    const HtmlNode document = parse_page(page);
    const auto html = find_elements(document, "html");
    ASSERT_EQ(html.size(), 1u) << row.code;
    EXPECT_EQ(html[0]->attribute("lang"), row.code);
    EXPECT_EQ(find_elements(document, "title")[0]->text_content(), row.title);
    EXPECT_EQ(find_elements(document, "h1")[0]->text_content(), row.title);
    const std::vector<Stat> stats = read_stats(document);
    ASSERT_EQ(stats.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(stats[i].label, row.labels[i]) << row.code;
    // The first "meta" span in a card is the folder; the date follows it.
    EXPECT_EQ(find_elements(document, "span", "meta")[0]->text_content(), row.no_folder);
    // The one script is the page's own. A second would mean that the language code had broken out
    // of its attribute.
    EXPECT_EQ(find_elements(document, "script").size(), 1u) << row.code;
  }
  // The parser would undo the escaping, so this looks at the raw markup for the quote, the
  // ampersand and the angle bracket.
  EXPECT_NE(render_export_page({}, {}, "a\"&<").find("<html lang=\"a&quot;&amp;&lt;\">"),
            std::string::npos);
}

TEST(ExportPage, WithoutSnippetsTheNotesSectionHoldsOneLineOfEightSpaces) {
  const std::string page = render_export_page({}, {{"f", "F", 0}}, "en");
  EXPECT_NE(page.find("      <section class=\"notes\">\n        \n      </section>\n"),
            std::string::npos);
  // The parsed page is a temporary here, which works because read_stats() returns copies of the
  // strings and no pointers into the tree.
  const std::vector<Stat> stats = read_stats(parse_page(page));
  ASSERT_EQ(stats.size(), 6u);
  for (std::size_t i : {1u, 3u, 4u, 5u}) EXPECT_EQ(stats[i].value, "0");
  EXPECT_EQ(stats[2].value, "1");
}

TEST(ExportPage, CardsFollowTheListOrderOneLineFeedApart) {
  std::vector<Snippet> snippets;
  for (const char* content : {"first", "second", "third"}) {
    Snippet s;
    s.content = content;
    snippets.push_back(s);
  }
  const std::string page = render_export_page(snippets, {}, "en");
  // Each card ends in sixteen spaces and starts with a line feed; the join adds one more.
  const std::string seam =
      "                </article>\n                \n\n                <article";
  std::size_t seams = 0;
  // Three cards have two gaps between them. The pattern starts at one card's closing tag and ends
  // in the next card's opening tag, so a changed gap or a separator of another length makes the
  // count drop.
  for (std::size_t at = page.find(seam); at != std::string::npos; at = page.find(seam, at + 1)) {
    ++seams;
  }
  EXPECT_EQ(seams, 2u);
  EXPECT_NE(page.find("<section class=\"notes\">\n        \n                <article"),
            std::string::npos);
  // The joining line feed goes only between cards: after the last one come its own sixteen spaces
  // and then the line that closes the section.
  EXPECT_NE(page.find("</article>\n                \n      </section>"), std::string::npos);
  const HtmlNode document = parse_page(page);
  const auto titles = find_elements(document, "h2");
  ASSERT_EQ(titles.size(), 3u);
  EXPECT_EQ(titles[0]->text_content(), "first");
  EXPECT_EQ(titles[2]->text_content(), "third");
}

TEST(ExportPage, LayoutUsesLineFeedsAndTwoSpaceIndents) {
  // Rendered without notes, so the searches for carriage returns and tabs concern the page's own
  // text; a note may contain either.
  const std::string page = render_export_page({}, {}, "en");
  EXPECT_TRUE(
      page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n  <head>\n"
                       "    <meta charset=\"utf-8\" />\n"
                       "    <meta name=\"viewport\" content=\"width=device-width, "
                       "initial-scale=1\" />\n    <title>"));
  EXPECT_TRUE(page.ends_with("    </script>\n  </body>\n</html>\n"));
  EXPECT_EQ(page.find('\r'), std::string::npos);
  EXPECT_EQ(page.find('\t'), std::string::npos);
  EXPECT_NE(page.find("      </section>\n\n      <section class=\"notes\">"), std::string::npos);
  EXPECT_NE(page.find("    </main>\n\n    <script>\n      const formatter"), std::string::npos);
  EXPECT_NE(page.find("      });\n\n      document.querySelectorAll(\".date\")"),
            std::string::npos);
  EXPECT_NE(page.find("<div class=\"value date\" data-timestamp=\""), std::string::npos);
}

// The style sheet, rule by rule: selector and number of declarations, a few exact lines.
TEST(ExportPage, StyleSheetRules) {
  const std::string page = render_export_page({}, {}, "en");
  const HtmlNode document = parse_page(page);
  const auto style = find_elements(document, "style");
  ASSERT_EQ(style.size(), 1u);
  const std::string css = style[0]->text_content();
  std::vector<std::pair<std::string, int>> rules;
  std::size_t line_start = 0;
  while (line_start < css.size()) {
    std::size_t end = css.find('\n', line_start);
    // The last line has no line feed, so it runs to the end of the text; moving one past that then
    // ends the loop.
    if (end == std::string::npos) end = css.size();
    const std::string line = css.substr(line_start, end - line_start);
    line_start = end + 1;
    if (line.ends_with(" {")) {
      const std::size_t indent = line.find_first_not_of(' ');
      // Takes off the indentation and the two characters " {". For "      body {" that is 12 - 6 -
      // 2 = 4 characters, which leaves "body".
      rules.emplace_back(line.substr(indent, line.size() - indent - 2), 0);
    } else if (line.ends_with(";")) {
      // A declaration ahead of the first rule has nothing to be counted under, and back() must not
      // be called on an empty vector.
      ASSERT_FALSE(rules.empty());
      ++rules.back().second;
    }
  }
  // A list of pairs keeps the order and allows a selector twice: .page has 3 declarations at first
  // and 1 more inside the media block. The block itself has 0, because its lines belong to the
  // rules within. Of a selector list over several lines, only the last line is recorded.
  const std::vector<std::pair<std::string, int>> expected{
      {":root", 10},
      {"*", 1},
      {"body", 4},
      {".page", 3},
      {".hero", 5},
      {".hero h1", 3},
      {".hero p", 5},
      {".stats", 4},
      {".stat-card", 4},
      {".stat-card .label", 2},
      {".stat-card .value", 3},
      {".notes", 3},
      {".note-card", 5},
      {".note-top", 4},
      {".note-card h2", 3},
      {".meta-row", 4},
      {".meta", 2},
      {".badge-row", 4},
      {".badge", 6},
      {".badge.status", 2},
      {".badge.tag", 2},
      {".note-content", 7},
      {"@media (max-width: 720px)", 0},
      {".page", 1},
      {".note-card", 1},
      {".note-top", 1},
      {".badge-row", 1},
  };
  EXPECT_EQ(rules, expected);
  // These pieces start with a line feed, so the indentation is compared as well. The one for the
  // grouped selector covers ".hero,", which the rule list above does not record.
  for (const char* line :
       {"\n      :root {\n        color-scheme: light;\n        --bg: #f6f8f5;\n",
        "\n        font-family: \"Segoe UI\", \"PingFang SC\", \"Microsoft YaHei\", sans-serif;\n",
        "\n        grid-template-columns: repeat(auto-fit, minmax(160px, 1fr));\n",
        "\n        .hero,\n        .note-card {\n          padding: 18px;\n        }\n",
        "\n        word-break: break-word;\n      }\n\n      @media",
        "\n          justify-content: flex-start;\n        }\n      }\n    "}) {
    EXPECT_NE(css.find(line), std::string::npos) << line;
  }
}

// Opens a hostile export in the system's browser: the only script that runs is the page's, it
// fills every date it can, and one absurd stamp does not stop the others.
TEST(ExportPage, BrowserRunsOnlyThePageScript) {
  const char* chromium = "/usr/bin/chromium";
  // scripts/test installs chromium: its absence is a broken set-up, not a reason to pass.
  ASSERT_TRUE(std::filesystem::exists(chromium))
      << "no " << chromium << " (scripts/setup installs it)";
  Snippet hostile;
  hostile.content =
      "<img src=x onerror=\"document.title='pwned'\"></div></section><script>document.title="
      "'pwned'</script><!--";
  hostile.tags = "<script>document.title='pwned'</script>";
  // JavaScript dates reach only 8.64e15 milliseconds either side of the epoch, and this is about
  // 9.2e18, so the browser cannot format it.
  hostile.created_at = std::numeric_limits<std::int64_t>::max();
  hostile.updated_at = 1700000000123;
  // Placed after the hostile note, so its dates are filled only if the script goes on past the
  // stamp it cannot format.
  Snippet later;
  later.content = "later";
  later.created_at = 1700000000123;
  // Zero is a real time, the epoch itself, and must be shown as a date instead of being taken for
  // a missing value.
  later.updated_at = 0;
  const std::string page =
      render_export_page({hostile, later}, {{"x", "</title><script>1</script>", 0}}, "en\"><b>");

  // The process id keeps test processes running at the same time out of each other's directories.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("export-browser-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "page.html";
  std::ofstream(file, std::ios::binary) << page;
  // The dates below depend on the time zone and the browser language, so both are fixed here. A
  // profile in the test's own directory keeps user settings out, and discarding the error stream
  // leaves only the document on the pipe.
  const std::string command = std::string("TZ=UTC ") + chromium +
                              " --headless --no-sandbox --disable-gpu --lang=en-US"
                              " --user-data-dir=" +
                              (dir / "profile").string() + " --dump-dom file://" + file.string() +
                              " 2>/dev/null";
  std::string dom;
  // If the browser cannot be started, or prints nothing, dom stays empty and the check after the
  // clean-up reports it.
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) dom.append(buffer, n);
    ::pclose(pipe);
  }
  // Comes after pclose(), which waits for the command to finish, and before the first ASSERT_,
  // which would leave the function and the directory behind.
  std::filesystem::remove_all(dir);
  ASSERT_FALSE(dom.empty()) << "the browser produced no document";

  // The hostile scripts and the image handler would set the document's title, so the dumped title
  // shows whether any of them ran.
  EXPECT_EQ(dom.find("pwned</title>"), std::string::npos);
  EXPECT_NE(dom.find("<title>Quillnest Notes Export</title>"), std::string::npos);
  std::size_t scripts = 0;
  // Counts opening tags in the document as the browser built it. The note's own "<script>" is text
  // there and is written with an escaped bracket, so it does not match.
  for (std::size_t at = dom.find("<script"); at != std::string::npos;
       at = dom.find("<script", at + 1)) {
    ++scripts;
  }
  EXPECT_EQ(scripts, 1u);
  EXPECT_EQ(dom.find("<img"), std::string::npos);
  EXPECT_EQ(dom.find("<b>"), std::string::npos);
  // Out-of-range stamp stays empty; the later ones are filled in the viewer's locale.
  EXPECT_NE(dom.find("data-timestamp=\"9223372036854775807\"></span>"), std::string::npos);
  // 1700000000123 ms is 22:13:20 UTC on 14 November 2023, shown without the seconds. Another time
  // zone or locale would give a different text.
  EXPECT_NE(dom.find("data-timestamp=\"1700000000123\">11/14/2023, 10:13 PM</span>"),
            std::string::npos)
      << dom;
  EXPECT_NE(dom.find("data-timestamp=\"0\">01/01/1970, 12:00 AM</span>"), std::string::npos);
  const std::size_t generated = dom.find("class=\"value date\" data-timestamp=\"");
  ASSERT_NE(generated, std::string::npos);
  // The first quote followed directly by ">" closes the stamp attribute, and two characters
  // further the element's text begins.
  const std::size_t generated_text = dom.find("\">", generated) + 2;
  // The time of generation is not known in advance, so this checks only that the script wrote
  // something: in an unfilled element the closing tag would follow at once.
  EXPECT_NE(dom.substr(generated_text, 6), "</div>");
}

}  // namespace
}  // namespace quillnest::html_export
