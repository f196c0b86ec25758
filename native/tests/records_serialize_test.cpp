#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "records/json_value.h"
#include "records/serialize.h"

namespace quillnest::records {
namespace {

std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

// The fields form as the listing writes its values, into room made for them, between the
// brackets of an array of its own; nothing when it refuses.
std::optional<std::string> fields_form(const SnippetView& snippet) {
  std::string out(snippet_fields_room(snippet), '\0');
  out[0] = '[';
  char* end = write_snippet_field_values(out.data() + 1, snippet);
  if (end == nullptr) return std::nullopt;
  *end++ = ']';
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

// `text` in the ASCII form, as the fields form writes a snippet's content.
std::optional<std::string> ascii_string(std::string_view text) {
  SnippetView snippet;
  snippet.content = text;
  std::optional<std::string> fields = fields_form(snippet);
  if (!fields) return std::nullopt;
  constexpr std::string_view kBefore = R"(["",)";
  constexpr std::string_view kAfter = R"(,"",null,false,false,false,false,false,null,null,0,0])";
  EXPECT_TRUE(fields->starts_with(kBefore) && fields->ends_with(kAfter)) << *fields;
  return fields->substr(kBefore.size(), fields->size() - kBefore.size() - kAfter.size());
}

TEST(AppendJsonString, Escapes) {
  struct Case {
    std::string_view text;
    std::string_view json;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"plain / text", R"("plain / text")"},
      {"q\"b\\n\nu\x1f", R"("q\"b\\n\nu\u001f")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string_view("\0\x01\x0b\x1b", 4), R"("\u0000\u0001\u000b\u001b")"},
      {"\x7f", "\"\x7f\""},
      {"é日本😀\u2028", "\"é日本😀\u2028\""},
  };
  for (const Case& c : cases) EXPECT_EQ(json_string(c.text), c.json) << c.text;
}

// Each maximal ill-formed piece becomes one U+FFFD; everything around it is kept.
TEST(AppendJsonString, InvalidUtf8BecomesReplacementCharacters) {
  struct Case {
    std::string_view text;
    std::string_view json;
  };
  const Case cases[] = {
      {"a\xff"
       "b",
       "\"a\uFFFDb\""},
      {"\x80\x80", "\"\uFFFD\uFFFD\""},
      {"\xC3", "\"\uFFFD\""},  // cut short at the end
      {"\xE6\x97"
       "x",
       "\"\uFFFDx\""},                                       // cut short before ASCII
      {"\xC0\xAF", "\"\uFFFD\uFFFD\""},                      // overlong
      {"\xED\xA0\x80", "\"\uFFFD\uFFFD\uFFFD\""},            // surrogate
      {"\xF4\x90\x80\x80", "\"\uFFFD\uFFFD\uFFFD\uFFFD\""},  // above U+10FFFF
      {"\xF0\x9F\x98"
       "\"",
       "\"\uFFFD\\\"\""},
      {"/home/\xE9t\xE9/x", "\"/home/\uFFFDt\uFFFD/x\""},
  };
  for (const Case& c : cases) EXPECT_EQ(json_string(c.text), c.json);
}

// The ASCII form differs only where a character is not ASCII, which becomes a \u escape; text
// that is not UTF-8 is refused rather than written.
TEST(WriteSnippetFields, AsciiFormEscapesEveryOtherCharacter) {
  struct Case {
    std::string_view text;
    std::optional<std::string_view> json;
  };
  const Case cases[] = {
      {"plain \"q\"\n\x7f", R"("plain \"q\"\n)"
                            "\x7f\""},
      {"é日本😀\u2028", R"("\u00e9\u65e5\u672c\ud83d\ude00\u2028")"},
      {"a\xff"
       "b",
       std::nullopt},
      {"ab\xE6\x97", std::nullopt},  // cut short at the end
  };
  for (const Case& c : cases) EXPECT_EQ(ascii_string(c.text), c.json) << c.text;
}

// Plain text is looked at eight bytes at a time: a byte to escape is found at any offset in a
// word, and the bytes next to the special ones in value stay plain.
TEST(AppendJsonString, FindsEveryEscapeInLongText) {
  struct Case {
    std::string_view text;
    std::string_view json;
    std::optional<std::string_view> ascii;  // none where the ASCII form refuses the text
  };
  const Case cases[] = {
      {"\"", R"(\")", R"(\")"},
      {"\\", R"(\\)", R"(\\)"},
      {"\x1f", R"(\u001f)", R"(\u001f)"},
      {std::string_view("\0", 1), R"(\u0000)", R"(\u0000)"},
      {" !#[]\x7f", " !#[]\x7f", " !#[]\x7f"},
      {"é", "é", R"(\u00e9)"},
      {"😀", "😀", R"(\ud83d\ude00)"},
      {"\xff", "\uFFFD", std::nullopt},
  };
  for (const Case& c : cases) {
    for (std::size_t at = 0; at <= 17; ++at) {
      SCOPED_TRACE(at);
      std::string text(17, 'a');
      text.insert(at, c.text);
      const std::string before(at, 'a');
      const std::string after(17 - at, 'a');
      EXPECT_EQ(json_string(text), "\"" + before + std::string(c.json) + after + "\"") << c.text;
      if (c.ascii) {
        EXPECT_EQ(ascii_string(text), "\"" + before + std::string(*c.ascii) + after + "\"")
            << c.text;
      } else {
        EXPECT_EQ(ascii_string(text), std::nullopt) << c.text;
      }
    }
  }
}

TEST(SerializeSnippets, WritesEveryKeyInDeclaredOrder) {
  EXPECT_EQ(serialize_snippets({}), "[]");
  const Snippet full{"s\"1",
                     "a\\b\nc\x1f/é",
                     "x,y",
                     "f1",
                     true,
                     false,
                     true,
                     false,
                     true,
                     10,
                     -20,
                     std::numeric_limits<std::int64_t>::min(),
                     std::numeric_limits<std::int64_t>::max()};
  const Snippet bare{"s2",  "",    "",           std::nullopt, false, false, false,
                     false, false, std::nullopt, std::nullopt, 0,     0};
  EXPECT_EQ(serialize_snippets({full, bare}),
            R"([{"id":"s\"1","content":"a\\b\nc\u001f/é","tags":"x,y","folder_id":"f1",)"
            R"("is_pinned":true,"is_favorite":false,"is_todo":true,"is_done":false,)"
            R"("is_archived":true,"archived_at":10,"deleted_at":-20,)"
            R"("created_at":-9223372036854775808,"updated_at":9223372036854775807},)"
            R"({"id":"s2","content":"","tags":"","folder_id":null,"is_pinned":false,)"
            R"("is_favorite":false,"is_todo":false,"is_done":false,"is_archived":false,)"
            R"("archived_at":null,"deleted_at":null,"created_at":0,"updated_at":0}])");
  Snippet empty_folder = bare;
  empty_folder.folder_id = "";
  EXPECT_NE(serialize_snippets({empty_folder}).find(R"("folder_id":"",)"), std::string::npos);
}

// The fields form holds the object form's values, key for key, with its texts in ASCII.
TEST(SerializeSnippets, FieldsFormIsTheObjectsValuesInKeyOrder) {
  const SnippetView full{"s\"1", "a\\b\né日😀", "x,y", "f1",
                         true,   false,        true,  false,
                         true,   10,           -20,   std::numeric_limits<std::int64_t>::min(),
                         7};
  const SnippetView bare{"s2",  "",    "",           std::nullopt, false, false, false,
                         false, false, std::nullopt, std::nullopt, 0,     0};
  for (const SnippetView& snippet : {full, bare}) {
    std::string object;
    append_snippet_json(object, snippet);
    const std::optional<std::string> fields = fields_form(snippet);
    ASSERT_TRUE(fields);
    const auto keyed = std::get<JsonObject>(parse_json(object)->value);
    const auto values = std::get<JsonArray>(parse_json(*fields)->value);
    ASSERT_EQ(values.size(), kSnippetFields.size());
    // Keys in the order written: each "key": opens the next member.
    std::size_t from = 0;
    for (std::size_t at = 0; at < kSnippetFields.size(); ++at) {
      const std::string key = '"' + std::string(kSnippetFields[at]) + "\":";
      from = object.find(key, from);
      ASSERT_NE(from, std::string::npos) << key;
      EXPECT_EQ(write_json(keyed.at(std::string(kSnippetFields[at]))), write_json(values[at]));
    }
    EXPECT_EQ(keyed.size(), kSnippetFields.size());
  }
  EXPECT_EQ(fields_form(full),
            R"(["s\"1","a\\b\n\u00e9\u65e5\ud83d\ude00","x,y","f1",true,false,true,false,true,10,)"
            R"(-20,-9223372036854775808,7])");
}

TEST(SerializeFoldersAndTags, ListForms) {
  EXPECT_EQ(serialize_folders({}), "[]");
  EXPECT_EQ(serialize_tags({}), "[]");
  EXPECT_EQ(serialize_folders({{"f1", "Work", 1}, {"f2", "", -1}}),
            R"([{"id":"f1","name":"Work","created_at":1},{"id":"f2","name":"","created_at":-1}])");
  EXPECT_EQ(serialize_tags({{"日本", 5}, {"a\"b", 0}}),
            R"([{"name":"日本","created_at":5},{"name":"a\"b","created_at":0}])");
}

TEST(SerializeExportResult, CountsAreUnsigned) {
  const ExportResult result{"/home/u/Downloads/\xffx.html",
                            "quillnest-export-1.html",
                            std::numeric_limits<std::uint64_t>::max(),
                            3,
                            0,
                            -1};
  EXPECT_EQ(serialize_export_result(result),
            "{\"file_path\":\"/home/u/Downloads/\uFFFDx.html\","
            "\"file_name\":\"quillnest-export-1.html\",\"bytes\":18446744073709551615,"
            "\"snippet_count\":3,\"folder_count\":0,\"exported_at\":-1}");
}

}  // namespace
}  // namespace quillnest::records
