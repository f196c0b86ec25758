#include <gtest/gtest.h>

#include <string>

#include "records/arguments.h"

namespace quillnest::records {
namespace {

Arguments args_of(std::string_view json) {
  auto value = parse_json(json);
  EXPECT_TRUE(value) << json;
  return Arguments{value ? std::move(*value) : JsonValue{}};
}

std::string wrapped(std::string_view key, std::string_view command, std::string_view detail) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(detail);
}

constexpr std::string_view kFullSnippet =
    R"({"id":"s1","content":"hello","tags":"a,b","folder_id":"f1","is_pinned":true,)"
    R"("is_favorite":false,"is_todo":true,"is_done":false,"is_archived":true,)"
    R"("archived_at":5,"deleted_at":-6,"created_at":7,"updated_at":8})";

const Snippet kFull{"s1", "hello", "a,b", "f1", true, false, true, false, true, 5, -6, 7, 8};

// The full snippet with `extra` members after its own; a repeated name overrides.
std::string snippet_json(std::string_view extra) {
  std::string json(kFullSnippet);
  json.pop_back();
  return json + std::string(extra) + "}";
}

TEST(ReadSnippetArgument, ObjectForm) {
  struct Case {
    std::string_view name;
    std::string snippet_json;
    Snippet expected;
  };
  Snippet no_options = kFull;
  no_options.folder_id.reset();
  no_options.archived_at.reset();
  no_options.deleted_at.reset();
  Snippet empty_folder = no_options;
  empty_folder.folder_id = "";
  Snippet extremes = kFull;
  extremes.created_at = std::numeric_limits<std::int64_t>::min();
  extremes.updated_at = std::numeric_limits<std::int64_t>::max();
  const Case cases[] = {
      {"declared order", std::string(kFullSnippet), kFull},
      {"any order, unknown members of any type",
       R"({"updated_at":8,"folderId":7,"Id":null,"created_at":7,"deleted_at":-6,)"
       R"("archived_at":5,"is_archived":true,"is_done":false,"is_todo":true,"zz":[{}],)"
       R"("is_favorite":false,"is_pinned":true,"folder_id":"f1","tags":"a,b",)"
       R"("content":"hello","id":"s1","":"x"})",
       kFull},
      {"optionals absent",
       R"({"id":"s1","content":"hello","tags":"a,b","is_pinned":true,"is_favorite":false,)"
       R"("is_todo":true,"is_done":false,"is_archived":true,"created_at":7,"updated_at":8})",
       no_options},
      {"optionals null", snippet_json(R"(,"folder_id":null,"archived_at":null,"deleted_at":null)"),
       no_options},
      {"empty folder id", snippet_json(R"(,"folder_id":"","archived_at":null,"deleted_at":null)"),
       empty_folder},
      {"repeated member keeps the last", snippet_json(R"(,"id":"first","id":"s1")"), kFull},
      {"integer extremes",
       snippet_json(R"(,"created_at":-9223372036854775808,"updated_at":9223372036854775807)"),
       extremes},
  };
  for (const Case& c : cases) {
    const auto read = read_snippet_argument("upsert_snippet", "snippet",
                                            args_of(R"({"snippet":)" + c.snippet_json + "}"));
    ASSERT_TRUE(read) << c.name << ": " << read.error();
    EXPECT_EQ(*read, c.expected) << c.name;
  }
}

TEST(ReadSnippetArgument, ObjectFormErrors) {
  struct Case {
    std::string snippet_json;
    std::string_view detail;
  };
  const Case cases[] = {
      {R"({"content":"hello"})", "missing field `id`"},
      {R"({})", "missing field `id`"},
      {R"({"id":"s1","content":"c","tags":"","is_pinned":true,"is_favorite":false,)"
       R"("is_todo":true,"is_done":false,"is_archived":true})",
       "missing field `created_at`"},
      {R"({"id":"s1","content":"c","tags":"","is_pinned":true,"is_favorite":false,)"
       R"("is_todo":true,"is_done":false,"created_at":1,"updated_at":1})",
       "missing field `is_archived`"},
      // A bad value wins over a missing field; of two bad values the first name in byte order.
      {R"({"tags":1,"content":2})", "invalid type: integer `2`, expected a string"},
      {R"({"updated_at":"x","id":"s1"})", "invalid type: string \"x\", expected i64"},
      {snippet_json(R"(,"tags":false,"content":null)"), "invalid type: null, expected a string"},
      {snippet_json(R"(,"is_pinned":1)"), "invalid type: integer `1`, expected a boolean"},
      {snippet_json(R"(,"is_done":"true")"), "invalid type: string \"true\", expected a boolean"},
      {snippet_json(R"(,"is_todo":null)"), "invalid type: null, expected a boolean"},
      {snippet_json(R"(,"created_at":1.0)"), "invalid type: floating point `1.0`, expected i64"},
      {snippet_json(R"(,"created_at":1e3)"), "invalid type: floating point `1000.0`, expected i64"},
      {snippet_json(R"(,"created_at":-0)"), "invalid type: floating point `-0.0`, expected i64"},
      {snippet_json(R"(,"created_at":null)"), "invalid type: null, expected i64"},
      {snippet_json(R"(,"created_at":9223372036854775808)"),
       "invalid value: integer `9223372036854775808`, expected i64"},
      {snippet_json(R"(,"updated_at":18446744073709551615)"),
       "invalid value: integer `18446744073709551615`, expected i64"},
      {snippet_json(R"(,"updated_at":18446744073709551616)"),
       "invalid type: floating point `1.8446744073709552e19`, expected i64"},
      {snippet_json(R"(,"updated_at":-9223372036854775809)"),
       "invalid type: floating point `-9.223372036854776e18`, expected i64"},
      {snippet_json(R"(,"archived_at":"5")"), "invalid type: string \"5\", expected i64"},
      {snippet_json(R"(,"deleted_at":0.5)"), "invalid type: floating point `0.5`, expected i64"},
      {snippet_json(R"(,"folder_id":7)"), "invalid type: integer `7`, expected a string"},
      {snippet_json(R"(,"folder_id":[])"), "invalid type: sequence, expected a string"},
      {snippet_json(R"(,"folder_id":{})"), "invalid type: map, expected a string"},
      // The last of a repeated member is the one read.
      {snippet_json(R"(,"id":"s1","id":5)"), "invalid type: integer `5`, expected a string"},
  };
  for (const Case& c : cases) {
    const auto read = read_snippet_argument("upsert_snippet", "snippet",
                                            args_of(R"({"snippet":)" + c.snippet_json + "}"));
    ASSERT_FALSE(read) << c.snippet_json;
    EXPECT_EQ(read.error(), wrapped("snippet", "upsert_snippet", c.detail)) << c.snippet_json;
  }
}

TEST(ReadSnippetArgument, ArrayForm) {
  const auto read = read_snippet_argument(
      "upsert_snippet", "snippet",
      args_of(R"({"snippet":["s1","hello","a,b",null,true,false,true,false,true,null,null,7,8]})"));
  ASSERT_TRUE(read) << read.error();
  Snippet expected = kFull;
  expected.folder_id.reset();
  expected.archived_at.reset();
  expected.deleted_at.reset();
  EXPECT_EQ(*read, expected);

  struct Case {
    std::string_view snippet_json;
    std::string_view detail;
  };
  const Case cases[] = {
      {R"([])", "invalid length 0, expected struct Snippet with 13 elements"},
      {R"(["s1","c","t",null,true,false,true,false,true,null,null,7])",
       "invalid length 12, expected struct Snippet with 13 elements"},
      {R"(["s1","c","t",null,true,false,true,false,true,null,null,7,8,9])",
       "invalid length 14, expected fewer elements in array"},
      {R"(["s1","c","t",null,true,false,true,false,true,null,null,7,8,"x","y"])",
       "invalid length 15, expected fewer elements in array"},
      // The first bad element is reported before the length is looked at.
      {R"(["s1",1])", "invalid type: integer `1`, expected a string"},
      {R"(["s1","c","t",null,true,false,true,false,true,null,null,7,1.5,9])",
       "invalid type: floating point `1.5`, expected i64"},
      {R"(["s1","c","t",null,0])", "invalid type: integer `0`, expected a boolean"},
  };
  for (const Case& c : cases) {
    const auto read = read_snippet_argument(
        "upsert_snippet", "snippet", args_of(R"({"snippet":)" + std::string(c.snippet_json) + "}"));
    ASSERT_FALSE(read) << c.snippet_json;
    EXPECT_EQ(read.error(), wrapped("snippet", "upsert_snippet", c.detail)) << c.snippet_json;
  }
}

// What happens before either form is chosen, the same for every record reader.
TEST(ReadRecordArgument, KeyAndValueErrors) {
  struct Case {
    Arguments args;
    std::string_view detail;
  };
  const Case cases[] = {
      {args_of(R"({})"), "command upsert_folder missing required key folder"},
      {args_of(R"({"Folder":{},"tag":{}})"), "command upsert_folder missing required key folder"},
      {args_of(R"([{"id":"f","name":"n","created_at":1}])"),
       "command upsert_folder missing required key folder"},
      {args_of(R"(null)"), "command upsert_folder missing required key folder"},
      {Arguments{RawBytes{{1, 2, 3}}},
       "command upsert_folder expected a value for key folder but the IPC call used a bytes "
       "payload"},
      {args_of(R"({"folder":null})"), "invalid type: null, expected struct Folder"},
      {args_of(R"({"folder":"f1"})"), "invalid type: string \"f1\", expected struct Folder"},
      {args_of(R"({"folder":3})"), "invalid type: integer `3`, expected struct Folder"},
      {args_of(R"({"folder":2.5})"), "invalid type: floating point `2.5`, expected struct Folder"},
      {args_of(R"({"folder":true})"), "invalid type: boolean `true`, expected struct Folder"},
  };
  for (const Case& c : cases) {
    const auto read = read_folder_argument("upsert_folder", "folder", c.args);
    ASSERT_FALSE(read) << c.detail;
    EXPECT_EQ(read.error(), wrapped("folder", "upsert_folder", c.detail));
  }
  EXPECT_EQ(read_tag_argument("upsert_tag", "tag", args_of(R"({"tag":[]})")).error(),
            wrapped("tag", "upsert_tag", "invalid length 0, expected struct Tag with 2 elements"));
  EXPECT_EQ(
      read_snippet_argument("upsert_snippet", "snippet", args_of("{}")).error(),
      wrapped("snippet", "upsert_snippet", "command upsert_snippet missing required key snippet"));
}

TEST(ReadFolderArgument, BothForms) {
  struct Case {
    std::string_view folder_json;
    tl::expected<Folder, std::string> expected;
  };
  using Detail = tl::unexpected<std::string>;
  const Case cases[] = {
      {R"({"name":"Work","created_at":3,"id":"f1"})", Folder{"f1", "Work", 3}},
      {R"({"id":"","name":"","created_at":-1,"folder_id":9})", Folder{"", "", -1}},
      {R"(["f1","Work",3])", Folder{"f1", "Work", 3}},
      {R"({"id":"f1","name":"Work"})", Detail("missing field `created_at`")},
      {R"({"id":"f1","created_at":3})", Detail("missing field `name`")},
      {R"({"name":1,"id":2,"created_at":3})",
       Detail("invalid type: integer `2`, expected a string")},
      {R"(["f1","Work"])", Detail("invalid length 2, expected struct Folder with 3 elements")},
      {R"(["f1","Work",null])", Detail("invalid type: null, expected i64")},
      {R"(["f1","Work",3,4])", Detail("invalid length 4, expected fewer elements in array")},
  };
  for (const Case& c : cases) {
    const auto read = read_folder_argument(
        "upsert_folder", "folder", args_of(R"({"folder":)" + std::string(c.folder_json) + "}"));
    if (c.expected) {
      ASSERT_TRUE(read) << c.folder_json << ": " << read.error();
      EXPECT_EQ(*read, *c.expected) << c.folder_json;
    } else {
      ASSERT_FALSE(read) << c.folder_json;
      EXPECT_EQ(read.error(), wrapped("folder", "upsert_folder", c.expected.error()));
    }
  }
}

TEST(ReadTagArgument, BothForms) {
  struct Case {
    std::string_view tag_json;
    tl::expected<Tag, std::string> expected;
  };
  using Detail = tl::unexpected<std::string>;
  const Case cases[] = {
      {R"({"created_at":0,"name":" #Work "})", Tag{" #Work ", 0}},
      {R"({"name":"","created_at":1,"id":"ignored"})", Tag{"", 1}},
      {R"(["x",2])", Tag{"x", 2}},
      {R"({"name":"x"})", Detail("missing field `created_at`")},
      {R"({"created_at":1})", Detail("missing field `name`")},
      {R"({"name":null,"created_at":1})", Detail("invalid type: null, expected a string")},
      {R"({"name":"x","created_at":9223372036854775808})",
       Detail("invalid value: integer `9223372036854775808`, expected i64")},
      {R"(["x"])", Detail("invalid length 1, expected struct Tag with 2 elements")},
      {R"(["x",2,3])", Detail("invalid length 3, expected fewer elements in array")},
      {R"([1,2,3])", Detail("invalid type: integer `1`, expected a string")},
  };
  for (const Case& c : cases) {
    const auto read = read_tag_argument("upsert_tag", "tag",
                                        args_of(R"({"tag":)" + std::string(c.tag_json) + "}"));
    if (c.expected) {
      ASSERT_TRUE(read) << c.tag_json << ": " << read.error();
      EXPECT_EQ(*read, *c.expected) << c.tag_json;
    } else {
      ASSERT_FALSE(read) << c.tag_json;
      EXPECT_EQ(read.error(), wrapped("tag", "upsert_tag", c.expected.error()));
    }
  }
}

TEST(ReadStringArgument, AcceptsOnlyStrings) {
  EXPECT_EQ(read_string_argument("delete_snippet", "id", args_of(R"({"id":"s1","url":3})")), "s1");
  EXPECT_EQ(read_string_argument("delete_snippet", "id", args_of(R"({"id":""})")), "");
  struct Case {
    Arguments args;
    std::string_view detail;
  };
  const Case cases[] = {
      {args_of(R"({"id":5})"), "invalid type: integer `5`, expected a string"},
      {args_of(R"({"id":-0})"), "invalid type: floating point `-0.0`, expected a string"},
      {args_of(R"({"id":false})"), "invalid type: boolean `false`, expected a string"},
      {args_of(R"({"id":null})"), "invalid type: null, expected a string"},
      {args_of(R"({"id":["s1"]})"), "invalid type: sequence, expected a string"},
      {args_of(R"({"id":{"id":"s1"}})"), "invalid type: map, expected a string"},
      {args_of(R"({"ID":"s1"})"), "command delete_folder missing required key id"},
      {args_of(R"("s1")"), "command delete_folder missing required key id"},
      {Arguments{RawBytes{}},
       "command delete_folder expected a value for key id but the IPC call used a bytes payload"},
  };
  for (const Case& c : cases) {
    const auto read = read_string_argument("delete_folder", "id", c.args);
    ASSERT_FALSE(read) << c.detail;
    EXPECT_EQ(read.error(), wrapped("id", "delete_folder", c.detail));
  }
}

}  // namespace
}  // namespace quillnest::records
