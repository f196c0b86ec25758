/*
 * Drives the snippet commands end to end: each test sends JSON arguments through the fixture's ok
 * or err, then compares the answer, or the tables read directly with column, with literal text.
 * snippet_args builds the arguments and members picks one field out of a listing. The cases cover
 * the form and order of a listing, what an overwrite keeps, how the tags text feeds the tags
 * table, and what is left behind when a statement fails. Several tests set up folders, tags or
 * triggers first, because the outcome depends on rows already there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/snippet_commands.h"
#include "commands/snippet_listing.h"
#include "records/serialize.h"
#include "runtime/runtime.h"
#include "support/commands_fixture.h"

namespace quillnest::testing {
namespace {

// 787 is SQLite's extended result code for a foreign key violation; the primary code, 19, would
// not match this text.
constexpr const char* kForeignKeyError =
    "error returned from database: (code: 787) FOREIGN KEY constraint failed";

// The upsert_snippet arguments of a plain snippet; `extra` members come last and, as repeated
// names keep their last value, override the defaults.
std::string snippet_args(std::string_view id, std::string_view extra = "") {
  // The object is left open after updated_at, so `extra` has to start with a comma:
  // `,"updated_at":2` gives the key twice, 1 then 2. The id is pasted in unescaped and must need
  // no JSON escaping. folder_id, archived_at and deleted_at are left out, which makes them absent
  // rather than null.
  return R"({"snippet":{"id":")" + std::string(id) +
         R"(","content":"text","tags":"","is_pinned":false,"is_favorite":false,"is_todo":false,)"
         R"("is_done":false,"is_archived":false,"created_at":1,"updated_at":1)" +
         std::string(extra) + "}}";
}

// One member of every object of a JSON array answer, as text.
std::vector<std::string> members(const std::string& answer, const std::string& key) {
  std::vector<std::string> values;
  // The parsed value needs a name because the loop walks references into it.
  const auto parsed = json(answer);
  for (const auto& element : std::get<records::JsonArray>(parsed.value)) {
    const auto& object = std::get<records::JsonObject>(element.value);
    // Values come back as JSON text, so a string keeps its quotes (`"s2"`) while a number is bare
    // (`100`). A missing key throws from at() and fails the test.
    values.push_back(records::write_json(object.at(key)));
  }
  return values;
}

class SnippetCommandsTest : public CommandsTest {};

TEST_F(SnippetCommandsTest, ListWritesEveryFieldInItsResultForm) {
  EXPECT_EQ(ok("list_snippets"), "[]");
  // The folder has to exist before the snippet that names it, or the foreign key refuses the row.
  ASSERT_EQ(ok("upsert_folder", R"({"folder":{"id":"f1","name":"Work","created_at":3}})"), "null");
  // The snippet is sent as an array here, its values matched to the fields by position: f1 is the
  // folder, 40 archived_at, null deleted_at. created_at is the smallest 64-bit integer, which must
  // come back digit for digit.
  EXPECT_EQ(ok("upsert_snippet", R"({"snippet":["s1","a \"q\"","x,y","f1",true,false,true,false,)"
                                 R"(true,40,null,-9223372036854775808,50]})"),
            "null");
  EXPECT_EQ(ok("list_snippets"),
            R"([{"id":"s1","content":"a \"q\"","tags":"x,y","folder_id":"f1","is_pinned":true,)"
            R"("is_favorite":false,"is_todo":true,"is_done":false,"is_archived":true,)"
            R"("archived_at":40,"deleted_at":null,"created_at":-9223372036854775808,)"
            R"("updated_at":50}])");
}

TEST_F(SnippetCommandsTest, ListIsNewestUpdateFirstWithTiesAsSqliteDeliversThem) {
  for (auto [id, updated] : {std::pair{"s1", 10}, {"s2", 30}, {"s3", 20}, {"s4", 20}, {"s5", 20}}) {
    ASSERT_EQ(ok("upsert_snippet", snippet_args(id, ",\"updated_at\":" + std::to_string(updated))),
              "null");
  }
  const auto ids = members(ok("list_snippets"), "id");
  std::vector<std::string> expected;
  // SQL leaves the order of the three rows at 20 open, so the expected order is asked of SQLite
  // instead of being written down. Only the ends are certain: s2 at 30 and s1 at 10.
  for (const auto& id : column("SELECT id FROM snippets ORDER BY updated_at DESC")) {
    expected.push_back('"' + id + '"');
  }
  EXPECT_EQ(ids, expected);
  EXPECT_EQ(ids.front(), "\"s2\"");
  EXPECT_EQ(ids.back(), "\"s1\"");

  // In parts (one a row, in the table's order, each snippet as its fields' values with the id
  // first), put in the order answered: the same list.
  std::vector<std::string> runs;
  const commands::PartSink parts{1, [&runs](std::string run) { runs.push_back(std::move(run)); }};
  const auto order = runtime::global().block_on(commands::list_snippets(*pool_, parts));
  ASSERT_TRUE(order) << order.error();
  ASSERT_EQ(runs.size(), 5u);
  std::vector<std::string> in_parts;
  const auto places = json(*order);
  for (const auto& at : std::get<records::JsonArray>(places.value)) {
    // Each number in the answered order is an index into `runs`. With rows delivered as s1 to s5,
    // the order starts with 1 (s2) and ends with 0 (s1). An index out of range throws.
    const auto run = json(runs.at(std::get<std::int64_t>(at.value)));
    const auto& values = std::get<records::JsonArray>(run.value);
    EXPECT_EQ(values.size(), records::kSnippetFields.size());
    in_parts.push_back(records::write_json(values.at(0)));
  }
  EXPECT_EQ(in_parts, expected);
}

TEST_F(SnippetCommandsTest, AnOverwriteKeepsTheFirstCreatedAtButRecordsTagsWithTheSentOne) {
  ASSERT_EQ(ok("upsert_snippet", snippet_args("s1", R"(,"created_at":100,"content":"first")")),
            "null");
  // Same id, so this overwrites the row: content, tags, updated_at and deleted_at are replaced,
  // while created_at stays 100 although 999 is sent.
  ASSERT_EQ(
      ok("upsert_snippet", snippet_args("s1", R"(,"created_at":999,"content":"second",)"
                                              R"("tags":"late","updated_at":7,"deleted_at":8)")),
      "null");
  const auto list = ok("list_snippets");
  EXPECT_EQ(members(list, "created_at"), std::vector<std::string>{"100"});
  EXPECT_EQ(members(list, "content"), std::vector<std::string>{"\"second\""});
  // A snippet in the recycle bin is still a stored row.
  EXPECT_EQ(members(list, "deleted_at"), std::vector<std::string>{"8"});
  // The tag is new, and its time is the 999 of this call, not the 100 kept in the row.
  EXPECT_EQ(ok("list_tags"), R"([{"name":"late","created_at":999}])");
}

TEST_F(SnippetCommandsTest, TagsTextIsStoredAsSentAndItsNamesRecordedOnce) {
  ASSERT_EQ(ok("upsert_tag", R"({"tag":{"name":"ideas","created_at":50}})"), "null");
  // Split at commas, this gives a blank, `#Work`, ` work `, an empty piece and `Ideas`. Blank
  // pieces are dropped, both forms of work become one name, and ideas is already known with time
  // 50, so only work is added, at 100.
  const std::string tags = " ,#Work, work ,,Ideas";
  ASSERT_EQ(ok("upsert_snippet", snippet_args("s1", R"(,"created_at":100,"tags":")" + tags + "\"")),
            "null");
  EXPECT_EQ(column("SELECT tags FROM snippets"), std::vector<std::string>{tags});
  EXPECT_EQ(ok("list_tags"),
            R"([{"name":"ideas","created_at":50},{"name":"work","created_at":100}])");
}

TEST_F(SnippetCommandsTest, AFailingTagStatementKeepsTheRowAndTheNamesBeforeIt) {
  ASSERT_TRUE(pool_
                  ->execute("CREATE TRIGGER refuse_b BEFORE INSERT ON tags WHEN NEW.name = 'b' "
                            "BEGIN SELECT RAISE(ABORT, 'no b'); END")
                  .wait());
  // The names are recorded in order after the row: a goes in, b is refused by the trigger, and c
  // is never reached. Nothing already written is rolled back.
  EXPECT_EQ(err("upsert_snippet", snippet_args("s1", R"(,"tags":"a,b,c")")),
            "error returned from database: (code: 1811) no b");
  EXPECT_EQ(column("SELECT id FROM snippets"), std::vector<std::string>{"s1"});
  EXPECT_EQ(column("SELECT name FROM tags"), std::vector<std::string>{"a"});
}

TEST_F(SnippetCommandsTest, FolderIdMustNameAFolderUnlessAbsent) {
  ASSERT_EQ(ok("upsert_snippet", snippet_args("absent")), "null");
  ASSERT_EQ(ok("upsert_snippet", snippet_args("null", R"(,"folder_id":null)")), "null");
  EXPECT_EQ(column("SELECT folder_id FROM snippets ORDER BY id"),
            (std::vector<std::string>{"NULL", "NULL"}));

  // These are JSON texts, quotes included. An empty string counts as a folder id that matches no
  // folder, not as an absent one.
  for (const char* folder : {R"("")", R"("never-made")"}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(
        err("upsert_snippet",
            snippet_args("absent",
                         std::string(R"(,"content":"changed","tags":"x","folder_id":)") + folder)),
        kForeignKeyError);
  }
  EXPECT_EQ(column("SELECT content FROM snippets WHERE id = 'absent'"),
            std::vector<std::string>{"text"});
  // The refused row stops the call before its tags are recorded, so x does not appear.
  EXPECT_EQ(ok("list_tags"), "[]");
}

TEST_F(SnippetCommandsTest, DeleteRemovesTheRowOnlyAndForgivesUnknownIds) {
  ASSERT_EQ(ok("upsert_snippet", snippet_args("s1", R"(,"tags":"kept")")), "null");
  ASSERT_EQ(ok("upsert_snippet", snippet_args("s2")), "null");
  EXPECT_EQ(ok("delete_snippet", R"({"id":"s1"})"), "null");
  // A second delete matches no row, and that is still a success.
  EXPECT_EQ(ok("delete_snippet", R"({"id":"s1"})"), "null");
  EXPECT_EQ(ok("delete_snippet", R"({"id":""})"), "null");
  EXPECT_EQ(members(ok("list_snippets"), "id"), std::vector<std::string>{"\"s2\""});
  EXPECT_EQ(column("SELECT name FROM tags"), std::vector<std::string>{"kept"});
}

TEST_F(SnippetCommandsTest, AnUnreadableStoredRowFailsTheWholeList) {
  ASSERT_EQ(ok("upsert_snippet", snippet_args("s1", R"(,"updated_at":2)")), "null");
  ASSERT_EQ(ok("upsert_snippet", snippet_args("s2")), "null");
  // SQLite keeps text that is no number as text even in an integer column, so the row is stored
  // but cannot be decoded. s1 sorts first and is readable, yet the answer is an error and not a
  // shorter list.
  ASSERT_TRUE(pool_->execute("UPDATE snippets SET created_at = 'soon' WHERE id = 's2'").wait());
  // rfind from position 0 tests for a prefix; the decoder's own wording after it is left open.
  EXPECT_EQ(err("list_snippets").rfind("error occurred while decoding column \"created_at\": ", 0),
            0u);
}

}  // namespace
}  // namespace quillnest::testing
