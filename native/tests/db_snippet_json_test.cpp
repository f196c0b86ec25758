#include <gtest/gtest.h>

#include <string>

#include "db/pool.h"
#include "db/row_mapping.h"
#include "db/snippet_json.h"
#include "records/serialize.h"
#include "runtime/runtime.h"
#include "support/temp_dir.h"

namespace quillnest::db {
namespace {

// A table without the program's constraints, so rows that only a changed file holds can be
// stored: NULLs in required columns, other storage classes, texts that are not UTF-8.
constexpr const char* kTable = R"(CREATE TABLE snippets (
  id, content, tags, folder_id, is_pinned, is_favorite, is_todo, is_done, is_archived,
  archived_at, deleted_at, created_at, updated_at))";

constexpr const char* kList = R"(SELECT id, content, tags, folder_id, is_pinned, is_favorite,
  is_todo, is_done, is_archived, archived_at, deleted_at, created_at, updated_at
FROM snippets ORDER BY updated_at DESC)";

class SnippetJsonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = DatabasePool::open({.file = dir_.path() / "list.db"});
    ASSERT_TRUE(opened) << opened.error();
    pool_.emplace(std::move(*opened));
    ASSERT_TRUE(pool_->execute(kTable).wait());
  }

  void insert(const std::string& values) {
    auto done = pool_->execute("INSERT INTO snippets VALUES (" + values + ")").wait();
    ASSERT_TRUE(done) << done.error();
  }

  // What the listing wrote before it went straight from rows to text: rows, records, JSON.
  tl::expected<std::string, std::string> listed(std::string_view sql) {
    return runtime::global().block_on(fetch_snippets_json(*pool_, sql));
  }

  tl::expected<std::string, std::string> through_records(std::string_view sql) {
    auto rows = pool_->fetch_all(sql).wait();
    if (!rows) return tl::unexpected(rows.error());
    auto snippets = collect_snippet_rows(std::move(*rows));
    if (!snippets) return tl::unexpected(snippets.error());
    return records::serialize_snippets(*snippets);
  }

  testing::TempDir dir_;
  std::optional<DatabasePool> pool_;
};

TEST_F(SnippetJsonTest, WritesWhatTheRecordsWouldByteForByte) {
  EXPECT_EQ(listed(kList), "[]");
  insert(R"('s"1', 'q"b\s/' || char(8, 9, 10, 12, 13, 1, 31, 127) || 'é日本😀' || char(8232),
            'a,#B', 'f1', 1, 2, -1, 0, NULL, 10, -20, -9223372036854775808, 3)");
  insert("'', '', '', NULL, 0, 0, 0, 0, 0, NULL, NULL, 0, 9223372036854775807");
  insert("NULL, NULL, NULL, '', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL");
  const auto expected = through_records(kList);
  ASSERT_TRUE(expected) << expected.error();
  EXPECT_EQ(listed(kList), *expected);
  EXPECT_NE(expected->find(R"("content":"q\"b\\s/\b\t\n\f\r\u0001\u001f)"), std::string::npos);

  // Columns in another order, and one more, change nothing.
  constexpr const char* kShuffled = R"(SELECT updated_at, 1 AS extra, deleted_at, archived_at,
    is_archived, is_done, is_todo, is_favorite, is_pinned, folder_id, tags, content, id,
    created_at FROM snippets ORDER BY updated_at DESC)";
  EXPECT_EQ(listed(kShuffled), *expected);
}

// The first row that cannot be read fails the whole list with the records' own error text.
TEST_F(SnippetJsonTest, AnUnreadableRowGivesTheErrorOnly) {
  struct Case {
    const char* name;
    const char* bad_row;
    const char* sql;
  };
  const Case cases[] = {
      {"content not UTF-8",
       "'b', CAST(X'61FF62' AS TEXT), '', NULL, 0, 0, 0, 0, 0, NULL, NULL, 1, 1", kList},
      {"created_at REAL", "'b', 'x', '', NULL, 0, 0, 0, 0, 0, NULL, NULL, 1.5, 1", kList},
      {"tags BLOB", "'b', 'x', X'00', NULL, 0, 0, 0, 0, 0, NULL, NULL, 1, 1", kList},
      {"flag TEXT", "'b', 'x', '', NULL, 0, 0, 'yes', 0, 0, NULL, NULL, 1, 1", kList},
      // The bad row comes first: its content fails before the missing folder_id is looked for.
      {"column missing", "'b', CAST(X'FF' AS TEXT), '', NULL, 0, 0, 0, 0, 0, NULL, NULL, 1, 1",
       "SELECT id, tags, content, created_at FROM snippets ORDER BY updated_at"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(pool_->execute("DELETE FROM snippets").wait());
    insert("'a', 'readable', '', NULL, 0, 0, 0, 0, 0, NULL, NULL, 1, 2");
    insert(c.bad_row);
    const auto expected = through_records(c.sql);
    ASSERT_FALSE(expected);
    EXPECT_EQ(listed(c.sql), expected);
  }
}

}  // namespace
}  // namespace quillnest::db
