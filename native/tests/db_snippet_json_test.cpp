#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "db/pool.h"
#include "db/row_mapping.h"
#include "db/snippet_json.h"
#include "records/json_value.h"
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

  // The listing in runs of `run_size` bytes: the runs handed over, then the answer.
  std::pair<std::vector<std::string>, tl::expected<std::string, std::string>> in_runs(
      std::string_view sql, std::size_t run_size) {
    std::vector<std::string> runs;
    const ListRuns hand = [&runs](std::string run) { runs.push_back(std::move(run)); };
    auto rest = runtime::global().block_on(fetch_snippets_json(*pool_, sql, run_size, hand));
    return {std::move(runs), std::move(rest)};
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

// Runs are arrays of whole elements, each at least the run size; their elements, then the
// answer's, are the listing's elements in order.
// Written in ASCII, they are the same JSON values.
TEST_F(SnippetJsonTest, RunsJoinedAreTheWholeList) {
  for (int i = 0; i < 7; ++i) {
    insert("'s" + std::to_string(i) + "', 'text é日😀 " + std::string(i * 5, 'x') +
           "', 'a,日', NULL, 0, 0, 0, 0, 0, NULL, NULL, 1, " + std::to_string(i));
  }
  const auto whole = listed(kList);
  ASSERT_TRUE(whole) << whole.error();
  for (std::size_t run_size : {1, 300, 700, 100000}) {
    SCOPED_TRACE(run_size);
    auto [runs, rest] = in_runs(kList, run_size);
    ASSERT_TRUE(rest) << rest.error();
    std::string elements;
    for (const auto& run : runs) {
      EXPECT_GE(run.size(), run_size);
      ASSERT_TRUE(run.starts_with("[{") && run.ends_with("}]")) << run;
      elements += (elements.empty() ? "" : ",") + run.substr(1, run.size() - 2);
    }
    if (*rest != "[]")
      elements += (elements.empty() ? "" : ",") + rest->substr(1, rest->size() - 2);
    const auto joined = "[" + elements + "]";
    EXPECT_FALSE(std::any_of(joined.begin(), joined.end(), [](char c) { return c & 0x80; }));
    EXPECT_NE(joined.find(R"(text \u00e9\u65e5\ud83d\ude00 )"), std::string::npos);
    const auto values = records::parse_json(joined);
    ASSERT_TRUE(values) << values.error();
    EXPECT_EQ(records::write_json(*values), records::write_json(*records::parse_json(*whole)));
  }
  const auto [one_a_row, rest] = in_runs(kList, 1);  // a run a row, and an empty answer
  EXPECT_EQ(one_a_row.size(), 7u);
  EXPECT_EQ(rest, "[]");
}

// A row that cannot be read fails the listing even after runs were handed over.
TEST_F(SnippetJsonTest, AnUnreadableRowAfterRunsGivesTheError) {
  insert("'a', 'readable', '', NULL, 0, 0, 0, 0, 0, NULL, NULL, 1, 2");
  insert("'b', CAST(X'61FF62' AS TEXT), '', NULL, 0, 0, 0, 0, 0, NULL, NULL, 1, 1");
  const auto expected = through_records(kList);
  ASSERT_FALSE(expected);
  auto [runs, rest] = in_runs(kList, 1);
  EXPECT_EQ(runs.size(), 1u);
  EXPECT_EQ(rest, expected);
}

}  // namespace
}  // namespace quillnest::db
