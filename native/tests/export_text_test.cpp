// Escaping, white space, tag chips and note titles of the HTML export.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "export/html_escape.h"
#include "export/note_title.h"
#include "export/tag_chips.h"
#include "export/white_space.h"

namespace quillnest::html_export {
namespace {

// Pins the exact bytes that the export's text helpers return for escaping, trimming, tag chips and
// note titles. Most tests walk a table of input and expected pairs and check each row with
// EXPECT_EQ, so one failing row does not hide the rows after it. The remaining tests build their
// strings in code, because they repeat a unit or vary the padding. Both members are views onto
// string literals, so a row owns nothing, and text with an embedded NUL needs an explicit length.
struct Case {
  std::string_view input;
  std::string_view expected;
};

// Escaping is a single pass that does not recognise existing entities: the & of "&amp;" is escaped
// again, giving "&amp;amp;". Slashes, backticks, control bytes and invalid UTF-8 pass through
// unchanged.
TEST(EscapeHtml, ReplacesExactlyTheFiveCharacters) {
  const Case cases[] = {
      {"", ""},
      {"plain text 123", "plain text 123"},
      {"&<>\"'", "&amp;&lt;&gt;&quot;&#39;"},
      {"&amp;", "&amp;amp;"},
      {"&#39;", "&amp;#39;"},
      {"&lt;script&gt;", "&amp;lt;script&amp;gt;"},
      {"a < b && c > d", "a &lt; b &amp;&amp; c &gt; d"},
      {"</script><!-- x=`y` /", "&lt;/script&gt;&lt;!-- x=`y` /"},
      {"line\nfeed\rreturn\ttab\x01\x7f", "line\nfeed\rreturn\ttab\x01\x7f"},
      {"笔记 ノート \xF0\x9F\x98\x80", "笔记 ノート \xF0\x9F\x98\x80"},
      {std::string_view("nul\0byte", 8), std::string_view("nul\0byte", 8)},
      {"\xFF\xFE<", "\xFF\xFE&lt;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escape_html(c.input), c.expected) << c.input;
  }
}

// The append form must extend the caller's string, not replace it: "x=" stays in front.
TEST(EscapeHtml, AppendsAfterExistingText) {
  std::string out = "x=";
  append_escaped_html(out, "'1'");
  EXPECT_EQ(out, "x=&#39;1&#39;");
}

TEST(TrimWhiteSpace, RemovesEveryWhiteSpaceCodePointAtTheEndsOnly) {
  // All 25 White_Space code points, as UTF-8.
  const std::string_view spaces[] = {"\t",           "\n",           "\v",
                                     "\f",           "\r",           " ",
                                     "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80",
                                     "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
                                     "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
                                     "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
                                     "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
                                     "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
                                     "\xE3\x80\x80"};
  for (std::string_view space : spaces) {
    // One space leads, one sits inside and two trail, so trimming has to repeat at the end yet
    // leave the inner one alone.
    const std::string padded = std::string(space) + "a" + std::string(space) + "b" +
                               std::string(space) + std::string(space);
    EXPECT_EQ(trim_white_space(padded), std::string("a") + std::string(space) + "b")
        << ::testing::PrintToString(space);
  }
}

// Trimming must match whole UTF-8 sequences. The two bytes left of a cut-off U+3000 stay, while
// the ordinary space before them goes.
TEST(TrimWhiteSpace, KeepsLookalikesAndBrokenSequences) {
  const Case cases[] = {
      {"\xE2\x80\x8B", "\xE2\x80\x8B"},        // zero width space
      {"\xEF\xBB\xBF", "\xEF\xBB\xBF"},        // byte order mark
      {"\xE1\xA0\x8E", "\xE1\xA0\x8E"},        // Mongolian vowel separator
      {"\xE2\x80\x8C x", "\xE2\x80\x8C x"},    // zero width non-joiner
      {"\x80\xA0 x \xC2", "\x80\xA0 x \xC2"},  // stray bytes are not space
      {" \xE3\x80", "\xE3\x80"},               // truncated U+3000
      {"  \xE3\x80\x80 ", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trim_white_space(c.input), c.expected) << ::testing::PrintToString(c.input);
  }
}

// Only the ASCII comma separates tags; the full-width and ideographic commas, semicolons and inner
// spaces stay inside a chip. Order, case and duplicates are kept, and the # is added even to a tag
// that already starts with one, hence "##urgent".
TEST(RenderTagChips, SplitsAtCommasTrimsAndSkipsBlankPieces) {
  // Some literals are split before "b" because a hex escape swallows every hex digit that follows
  // it.
  const Case cases[] = {
      {"", ""},
      {",", ""},
      {" , ,", ""},
      {" \t\xE3\x80\x80 ", ""},
      {"work", R"(<span class="badge tag">#work</span>)"},
      {" work ,ideas,",
       R"(<span class="badge tag">#work</span><span class="badge tag">#ideas</span>)"},
      {"a,a", R"(<span class="badge tag">#a</span><span class="badge tag">#a</span>)"},
      {"b,a", R"(<span class="badge tag">#b</span><span class="badge tag">#a</span>)"},
      {"Work", R"(<span class="badge tag">#Work</span>)"},
      {"#urgent", R"(<span class="badge tag">##urgent</span>)"},
      {"to do", R"(<span class="badge tag">#to do</span>)"},
      {"x<y", R"(<span class="badge tag">#x&lt;y</span>)"},
      {"\"q\"&'a'", R"(<span class="badge tag">#&quot;q&quot;&amp;&#39;a&#39;</span>)"},
      {"\xE3\x80\x80\xE4\xB8\xAD\xC2\xA0", "<span class=\"badge tag\">#\xE4\xB8\xAD</span>"},
      {"\xE2\x80\x8B", "<span class=\"badge tag\">#\xE2\x80\x8B</span>"},
      {"a\xEF\xBC\x8C"
       "b",
       "<span class=\"badge tag\">#a\xEF\xBC\x8C"
       "b</span>"},
      {"a\xE3\x80\x81"
       "b;c d",
       "<span class=\"badge tag\">#a\xE3\x80\x81"
       "b;c d</span>"},
      {",,x,,", R"(<span class="badge tag">#x</span>)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render_tag_chips(c.input), c.expected) << ::testing::PrintToString(c.input);
  }
}

// Only \n ends a line. The \r of a \r\n pair disappears through trimming, whereas a lone \r or
// U+2028 inside the line stays in the title. A zero width space counts as text, so its line is
// chosen over "next". The title comes back unescaped.
TEST(DeriveNoteTitle, TakesTheFirstNonBlankLineTrimmed) {
  const Case cases[] = {
      {"", "Untitled note"},
      {" \t\n\r\n\xC2\xA0\n\xE3\x80\x80\n", "Untitled note"},
      {"\n\n  Hello  world  \nsecond line", "Hello  world"},
      {"first\r\nsecond", "first"},
      {"\r\n\r\n  first \r\nsecond", "first"},
      {"a\rb\nc", "a\rb"},
      {"one\xE2\x80\xA8two\nthree", "one\xE2\x80\xA8two"},
      {"\v\f\xC2\x85\xE2\x80\xA9\n tail", "tail"},
      {"  #tag <b>&amp;</b>  ", "#tag <b>&amp;</b>"},
      {"\xE2\x80\x8B\nnext", "\xE2\x80\x8B"},
      {"\xEF\xBB\xBF", "\xEF\xBB\xBF"},
      {"\x01", "\x01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(derive_note_title(c.input), c.expected) << ::testing::PrintToString(c.input);
  }
}

std::string repeat(std::string_view unit, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

// The limit applies to the text alone; the dots come on top of it.
TEST(DeriveNoteTitle, ShortensPast48ScalarValues) {
  const std::string x48 = repeat("x", 48);
  EXPECT_EQ(derive_note_title(x48), x48);
  EXPECT_EQ(derive_note_title(x48 + "y"), x48 + "...");
  // 48 one-byte letters plus 3 dots make 51 bytes.
  EXPECT_EQ(derive_note_title(x48 + "y").size(), 51u);

  // A limit counted in bytes would already cut this after 16 characters.
  const std::string han48 = repeat("\xE4\xB8\xAD", 48);  // 144 bytes
  EXPECT_EQ(derive_note_title(han48), han48);
  EXPECT_EQ(derive_note_title(han48 + "\xE6\x96\x87"), han48 + "...");

  // Four bytes in UTF-8 and two units in UTF-16, yet it must count as one.
  const std::string emoji = "\xF0\x9F\x98\x80";
  EXPECT_EQ(derive_note_title(repeat(emoji, 48)), repeat(emoji, 48));
  EXPECT_EQ(derive_note_title(repeat(emoji, 49)), repeat(emoji, 48) + "...");

  // A letter and its combining accent are two characters; the cut may fall between them.
  const std::string accented = repeat("x", 47) + "e\xCC\x81" + "z";
  // The e is the 48th value and is kept; the accent, 49th, and the z, 50th, are dropped.
  EXPECT_EQ(derive_note_title(accented), repeat("x", 47) + "e...");

  // A space as 48th character stays in front of the dots.
  EXPECT_EQ(derive_note_title(repeat("x", 47) + " yz"), repeat("x", 47) + " ...");
  // Trimming happens before counting.
  EXPECT_EQ(derive_note_title("   " + x48 + "   "), x48);
  // Markup is counted raw, not escaped.
  EXPECT_EQ(derive_note_title(repeat("&", 50)), repeat("&", 48) + "...");
}

}  // namespace
}  // namespace quillnest::html_export
