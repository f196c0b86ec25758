#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "records/tag_name.h"

namespace quillnest::records {
namespace {

TEST(NormalizeTag, TrimsDropsHashesAndLowerCases) {
  struct Case {
    std::string_view text;
    std::optional<std::string_view> name;
  };
  const Case cases[] = {
      {"Work", "work"},
      {"  Mixed Case  ", "mixed case"},
      {"\t\n\v\f\r work \r\n", "work"},
      {"#tag", "tag"},
      {"###Tag", "tag"},
      {"  #tag  ", "tag"},
      {"# x", " x"},  // the blank behind the removed "#" stays
      {"#\u3000x", "\u3000x"},
      {"a#b", "a#b"},
      {"a,b", "a,b"},
      {"c#", "c#"},
      {"ÀÉÎ", "àéî"},
      {"\u0130", "i\u0307"},  // full mapping, not the Turkish rule
      {"I", "i"},             // no dotless i either
      {"ΟΔΟΣ", "οδος"},       // final sigma at the end of a word
      {"ΣΑΣ ΣΑΣ", "σας σας"},
      {"ΑΣ.", "ας."},            // a full stop does not continue the word
      {"Α\u0301Σ", "α\u0301ς"},  // case-ignorable marks are passed over
      {"Σ", "σ"},                // no cased letter before it
      {"#ΑΣ", "ας"},             // the context is the name, not the input
      {"ΑΣ#", "ας#"},            // "#" is no letter: the word ends
      {"ΑΣΑ", "ασα"},
      {"\u00a0Tag\u00a0", "tag"},
      {"\u3000Tag\u3000", "tag"},
      {"\u0085Tag\u0085", "tag"},
      {"\u1680\u2000\u200a\u2028\u2029\u202f\u205fTag\u2000", "tag"},
      {"\ufeffTag\ufeff", "\ufefftag\ufeff"},
      {"\u200bTag\u200b", "\u200btag\u200b"},
      {"\u180eTag", "\u180etag"},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"\u00a0\u3000", std::nullopt},
      {"#", std::nullopt},
      {"##", std::nullopt},
      {" ### ", std::nullopt},
      {"ＴＡＧ", "ｔａｇ"},
      {"日本", "日本"},
  };
  for (const Case& c : cases) {
    const auto name = normalize_tag(c.text);
    EXPECT_EQ(name, c.name) << c.text;
  }
}

TEST(NormalizeTag, AsciiTextsGetWhatTheUnicodeRulesGive) {
  // A trailing U+00A0 is trimmed like any white space but takes the text off the ASCII-only way,
  // so each pair must agree.
  for (int byte = 0; byte < 0x80; ++byte) {
    const std::string c(1, static_cast<char>(byte));
    for (const std::string& text : {c, c + "Ab" + c, "#" + c + "Q", c + "#", c + "#" + c}) {
      EXPECT_EQ(normalize_tag(text), normalize_tag(text + "\u00a0")) << "byte " << byte;
    }
  }
}

}  // namespace
}  // namespace quillnest::records
