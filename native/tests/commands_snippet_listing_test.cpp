#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "commands/snippet_listing.h"
#include "db/pool.h"
#include "db/row_mapping.h"
#include "records/json_value.h"
#include "records/serialize.h"
#include "runtime/runtime.h"
#include "support/temp_dir.h"

namespace quillnest::commands {
namespace {

using db::DatabasePool;

// A table without the program's constraints, so rows that only a changed file holds can be
// stored: NULLs in required columns, other storage classes, texts that are not UTF-8.
constexpr const char* kTable = R"(CREATE TABLE snippets (
  id, content, tags, folder_id, is_pinned, is_favorite, is_todo, is_done, is_archived,
  archived_at, deleted_at, created_at, updated_at))";

constexpr const char* kList = R"(SELECT id, content, tags, folder_id, is_pinned, is_favorite,
  is_todo, is_done, is_archived, archived_at, deleted_at, created_at, updated_at
FROM snippets ORDER BY updated_at DESC, rowid)";

// The same rows in the table's own order, as the listing in runs reads them.
constexpr const char* kScan = R"(SELECT id, content, tags, folder_id, is_pinned, is_favorite,
  is_todo, is_done, is_archived, archived_at, deleted_at, created_at, updated_at
FROM snippets ORDER BY rowid DESC)";

class SnippetListingTest : public ::testing::Test {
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

  // The listing's answer in one piece.
  tl::expected<std::string, std::string> listed(std::string_view sql) {
    return runtime::global().block_on(write_snippet_list(*pool_, sql));
  }

  // The listing in runs of `run_size` bytes: the runs handed over, then the answer.
  std::pair<std::vector<std::string>, tl::expected<std::string, std::string>> in_runs(
      std::string_view sql, std::size_t run_size) {
    std::vector<std::string> runs;
    const PartSink parts{run_size, [&runs](std::string run) { runs.push_back(std::move(run)); }};
    auto rest = runtime::global().block_on(write_snippet_list_in_parts(*pool_, sql, parts));
    return {std::move(runs), std::move(rest)};
  }

  // What the listing wrote before it went straight from rows to text: rows, records, JSON.
  tl::expected<std::string, std::string> through_records(std::string_view sql) {
    auto rows = pool_->fetch_all(sql).wait();
    if (!rows) return tl::unexpected(rows.error());
    auto snippets = db::collect_snippet_rows(std::move(*rows));
    if (!snippets) return tl::unexpected(snippets.error());
    return records::serialize_snippets(*snippets);
  }

  testing::TempDir dir_;
  std::optional<DatabasePool> pool_;
};

TEST_F(SnippetListingTest, WritesWhatTheRecordsWouldByteForByte) {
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
TEST_F(SnippetListingTest, AnUnreadableRowGivesTheErrorOnly) {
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
      {"folder_id not UTF-8", "'b', 'x', '', CAST(X'C3' AS TEXT), 0, 0, 0, 0, 0, NULL, NULL, 1, 1",
       kList},
      // Texts are read first: the id's fails before the content's storage class, or the flag's.
      {"id not UTF-8, content BLOB",
       "CAST(X'E282' AS TEXT), X'00', '', NULL, 0, 0, 0, 0, 0, NULL, NULL, 1, 1", kList},
      {"tags not UTF-8, flag TEXT",
       "'b', 'x', CAST(X'F09F98' AS TEXT), NULL, 'yes', 0, 0, 0, 0, NULL, NULL, 1, 1", kList},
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
    EXPECT_EQ(in_runs(c.sql, 1).second, expected);  // in runs, the same error after them
  }
}

// The list the caller puts together: the runs' snippets, rebuilt from their values (a fixed
// number of them for each snippet), in the answer's order, or the answer itself when no run was
// handed over.
records::JsonArray assembled(const std::vector<std::string>& runs, const std::string& answer) {
  auto parsed = [](const std::string& text) {
    auto value = records::parse_json(text);
    EXPECT_TRUE(value) << value.error() << " in " << text;
    return value ? std::move(*value) : records::JsonValue{};
  };
  const auto order = parsed(answer);
  if (runs.empty()) return std::get<records::JsonArray>(order.value);
  records::JsonArray elements;
  for (const auto& run : runs) {
    auto value = parsed(run);
    auto& values = std::get<records::JsonArray>(value.value);
    const std::size_t width = records::kSnippetFields.size();
    EXPECT_EQ(values.size() % width, 0u) << run;
    for (std::size_t from = 0; from + width <= values.size(); from += width) {
      records::JsonObject snippet;
      for (std::size_t at = 0; at < width; ++at) {
        snippet.emplace(records::kSnippetFields[at], std::move(values[from + at]));
      }
      elements.push_back(records::JsonValue{std::move(snippet)});
    }
  }
  if (std::holds_alternative<std::nullptr_t>(order.value)) return elements;
  records::JsonArray ordered;
  for (const auto& at : std::get<records::JsonArray>(order.value)) {
    ordered.push_back(elements.at(static_cast<std::size_t>(std::get<std::int64_t>(at.value))));
  }
  EXPECT_EQ(ordered.size(), elements.size());
  return ordered;
}

// Runs are arrays of whole elements in the order read, each but the last at least the run
// size; put in the answer's order they are the listing newest first, rows of one time in the
// order they were inserted. Written in ASCII, they are the same JSON values.
TEST_F(SnippetListingTest, RunsInTheirOrderAreTheWholeList) {
  const int updated[] = {3, 1, 4, 1, 5, 9, 2};  // inserted in this order; two of one time
  for (int i = 0; i < 7; ++i) {
    insert("'s" + std::to_string(i) + "', 'text é日😀 " + std::string(i * 5, 'x') +
           "', 'a,日', NULL, 0, 0, 0, 0, 0, NULL, NULL, 1, " + std::to_string(updated[i]));
  }
  const auto whole = listed(kList);
  ASSERT_TRUE(whole) << whole.error();
  ASSERT_NE(whole->find(R"("id":"s3")"), std::string::npos);
  EXPECT_LT(whole->find(R"("id":"s1")"), whole->find(R"("id":"s3")"));
  const auto expected = records::write_json(*records::parse_json(*whole));
  for (std::size_t run_size : {1, 300, 600, 100000}) {
    SCOPED_TRACE(run_size);
    auto [runs, answer] = in_runs(kScan, run_size);
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(runs.size() == 1, run_size == 100000);  // a short list goes as one run
    std::string texts = *answer;
    for (const auto& run : runs) {
      if (&run != &runs.back()) {
        EXPECT_GE(run.size(), run_size);
      }
      // One flat array: a snippet's id first, its updated_at last.
      EXPECT_TRUE(run.starts_with("[\"s") && run.ends_with("]") && !run.ends_with("]]")) << run;
      texts += run;
    }
    EXPECT_FALSE(std::any_of(texts.begin(), texts.end(), [](char c) { return c & 0x80; }));
    EXPECT_NE(texts.find(R"(text \u00e9\u65e5\ud83d\ude00 )"), std::string::npos);
    EXPECT_EQ(records::write_json(records::JsonValue{assembled(runs, *answer)}), expected);
  }
  const auto [one_a_row, order] = in_runs(kScan, 1);
  EXPECT_EQ(one_a_row.size(), 7u);
  EXPECT_EQ(order, "[1,2,4,6,0,5,3]");  // 9, 5, 4, 3, 2, then the 1s, the first inserted first

  // Rows read newest first already: the order is null, in many runs or in one.
  ASSERT_TRUE(pool_->execute("DELETE FROM snippets WHERE id IN ('s2', 's4', 's5')").wait());
  ASSERT_TRUE(pool_->execute("UPDATE snippets SET updated_at = rowid").wait());
  EXPECT_EQ(in_runs(kScan, 1).second, "null");
  EXPECT_EQ(in_runs(kScan, 100000).second, "null");
  // But two of one time read one after the other swap, the first inserted first.
  ASSERT_TRUE(pool_->execute("UPDATE snippets SET updated_at = 2 WHERE id = 's0'").wait());
  EXPECT_EQ(in_runs(kScan, 1).second, "[0,1,3,2]");
  // No row: the empty list itself, and no run.
  ASSERT_TRUE(pool_->execute("DELETE FROM snippets").wait());
  const auto [none, empty] = in_runs(kScan, 1);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(empty, "[]");
}

// A row that cannot be read fails the listing even after runs were handed over.
TEST_F(SnippetListingTest, AnUnreadableRowAfterRunsGivesTheError) {
  insert("'b', CAST(X'61FF62' AS TEXT), '', NULL, 0, 0, 0, 0, 0, NULL, NULL, 1, 1");
  insert("'a', 'readable', '', NULL, 0, 0, 0, 0, 0, NULL, NULL, 1, 2");  // read first
  const auto expected = through_records(kList);
  ASSERT_FALSE(expected);
  auto [runs, rest] = in_runs(kScan, 1);
  EXPECT_EQ(runs.size(), 1u);
  EXPECT_EQ(rest, expected);
}

}  // namespace
}  // namespace quillnest::commands
