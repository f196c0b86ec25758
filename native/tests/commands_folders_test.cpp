/*
 * Runs the folder commands through the app and checks both their answers and the rows left in the
 * database. folder_args builds the JSON for a save, ok and err send the command, and column reads
 * the tables directly. Covered are saving twice under one id, the order of the list, and deletion,
 * which a foreign key blocks while a snippet still refers to the folder.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/commands_fixture.h"

namespace quillnest::testing {
namespace {

constexpr const char* kForeignKeyError =
    "error returned from database: (code: 787) FOREIGN KEY constraint failed";

// The id and name are pasted in without escaping, so they must not contain quotes or backslashes.
std::string folder_args(std::string_view id, std::string_view name, std::int64_t created_at) {
  return R"({"folder":{"id":")" + std::string(id) + R"(","name":")" + std::string(name) +
         R"(","created_at":)" + std::to_string(created_at) + "}}";
}

class FolderCommandsTest : public CommandsTest {};

TEST_F(FolderCommandsTest, RenamingKeepsTheFirstCreatedAt) {
  ASSERT_EQ(ok("upsert_folder", folder_args("f1", "Work", 10)), "null");
  // The second save changes the name, but its 99 is ignored and 10 stays.
  ASSERT_EQ(ok("upsert_folder", folder_args("f1", "Office", 99)), "null");
  EXPECT_EQ(ok("list_folders"), R"([{"id":"f1","name":"Office","created_at":10}])");
}

TEST_F(FolderCommandsTest, ListIsOldestFirstWithTiesAsSqliteDeliversThem) {
  EXPECT_EQ(ok("list_folders"), "[]");
  const std::map<std::string, std::int64_t> created{{"f1", 10}, {"f2", 5}, {"f3", 10}};
  for (const auto& [id, time] : created) {
    // Equal names are no conflict: folders are told apart by id alone.
    ASSERT_EQ(ok("upsert_folder", folder_args(id, "Same", time)), "null");
  }
  std::string expected;
  // f1 and f3 share the time 10, and the query does not say which comes first, so SQLite is asked
  // for the order instead of fixing one here.
  for (const auto& id : column("SELECT id FROM folders ORDER BY created_at ASC")) {
    expected += (expected.empty() ? "[" : ",") + std::string(R"({"id":")") + id +
                R"(","name":"Same","created_at":)" + std::to_string(created.at(id)) + "}";
  }
  EXPECT_EQ(ok("list_folders"), expected + "]");
  // rfind from position 0 can match only at the start, so this checks that f2, with time 5, leads.
  EXPECT_EQ(expected.rfind(R"([{"id":"f2")", 0), 0u);
}

TEST_F(FolderCommandsTest, DeleteIsRefusedWhileAnySnippetNamesTheFolder) {
  struct Case {
    const char* state;
    const char* fields;
  };
  const Case cases[] = {
      {"active", ""},
      {"archived", R"(,"is_archived":true,"archived_at":5)"},
      {"in the recycle bin", R"(,"deleted_at":6)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    // Each round ends with the folder deleted, so it is made again here. The snippet s1 stays and
    // is overwritten by the next round's save, which keeps the table at one row.
    ASSERT_EQ(ok("upsert_folder", folder_args("f1", "Work", 1)), "null");
    // Left without its closing braces, so the same snippet can be finished with or without a
    // folder_id.
    const std::string snippet =
        R"({"snippet":{"id":"s1","content":"c","tags":"","is_pinned":false,"is_favorite":false,)"
        R"("is_todo":false,"is_done":false,"is_archived":false,"created_at":1,"updated_at":1)" +
        std::string(c.fields);
    ASSERT_EQ(ok("upsert_snippet", snippet + R"(,"folder_id":"f1"}})"), "null");

    EXPECT_EQ(err("delete_folder", R"({"id":"f1"})"), kForeignKeyError);
    EXPECT_EQ(ok("list_folders"), R"([{"id":"f1","name":"Work","created_at":1}])");
    EXPECT_EQ(column("SELECT folder_id FROM snippets"), std::vector<std::string>{"f1"});

    // Once the snippet is saved without the folder, the folder may go.
    ASSERT_EQ(ok("upsert_snippet", snippet + "}}"), "null");
    EXPECT_EQ(ok("delete_folder", R"({"id":"f1"})"), "null");
    EXPECT_EQ(ok("list_folders"), "[]");
  }
}

TEST_F(FolderCommandsTest, DeletingAnUnknownIdAnswersNull) {
  ASSERT_EQ(ok("upsert_folder", folder_args("f1", "Work", 1)), "null");
  // An id that matches no row, even an empty one, is a success that deletes nothing.
  EXPECT_EQ(ok("delete_folder", R"({"id":"nope"})"), "null");
  EXPECT_EQ(ok("delete_folder", R"({"id":""})"), "null");
  EXPECT_EQ(column("SELECT id FROM folders"), std::vector<std::string>{"f1"});
}

}  // namespace
}  // namespace quillnest::testing
