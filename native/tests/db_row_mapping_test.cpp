/*
 * Checks how result sets turn into Snippet, Folder and Tag records, first on rows built by hand
 * and finally on rows fetched from a SQLite file. The collect functions take a whole ResultSet and
 * give either a list in row order or one error text, while the map functions convert a single Row.
 * Columns are looked up by name, and a value of the wrong storage class fails the conversion
 * instead of being coerced.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "db/pool.h"
#include "db/row_mapping.h"
#include "support/temp_dir.h"

namespace quillnest::db {
namespace {

using records::Folder;
using records::Snippet;
using records::Tag;

constexpr std::int64_t kNull = -999;  // marks a NULL in the rows below

// In the order in which snippet_row() fills its values. Tests also address columns by index here:
// 2 is tags, 11 is created_at and 12 is updated_at.
const std::vector<std::string> kSnippetColumns{
    "id",      "content",     "tags",        "folder_id",  "is_pinned",  "is_favorite", "is_todo",
    "is_done", "is_archived", "archived_at", "deleted_at", "created_at", "updated_at"};

// A default-built Value is NULL. The marker is replaced wherever it occurs, so a row cannot use
// -999 as an ordinary number.
Value integer(std::int64_t v) { return v == kNull ? Value{} : Value{v}; }
// Only a null pointer gives NULL; "" stays an empty text.
Value text(const char* v) { return v == nullptr ? Value{} : Value{std::string(v)}; }

std::vector<Value> snippet_row(const char* id, const char* folder_id,
                               std::array<std::int64_t, 5> flags, std::int64_t archived_at,
                               std::int64_t deleted_at, std::int64_t created_at,
                               std::int64_t updated_at) {
  std::vector<Value> row{text(id), text("body"), text("a,b"), text(folder_id)};
  for (std::int64_t flag : flags) row.push_back(integer(flag));
  for (std::int64_t time : {archived_at, deleted_at, created_at, updated_at}) {
    row.push_back(integer(time));
  }
  return row;
}

TEST(CollectSnippetRows, MapsEveryRowInOrder) {
  // Any non-zero flag reads as true, so {1, 0, 2, -1, 0} becomes true, false, true, true, false.
  // In the second row a NULL flag reads as false, while a NULL folder or a NULL archived or
  // deleted time becomes an empty optional.
  ResultSet set{kSnippetColumns,
                {snippet_row("s1", "f1", {1, 0, 2, -1, 0}, 5, 6, 7, 8),
                 snippet_row("s2", nullptr, {0, kNull, 0, 0, 0}, kNull, kNull, 1, 2)}};
  const auto snippets = collect_snippet_rows(std::move(set));
  ASSERT_TRUE(snippets) << snippets.error();
  ASSERT_EQ(snippets->size(), 2u);
  EXPECT_EQ((*snippets)[0],
            (Snippet{"s1", "body", "a,b", "f1", true, false, true, true, false, 5, 6, 7, 8}));
  EXPECT_EQ((*snippets)[1], (Snippet{"s2", "body", "a,b", std::nullopt, false, false, false, false,
                                     false, std::nullopt, std::nullopt, 1, 2}));
  EXPECT_EQ(collect_snippet_rows(ResultSet{kSnippetColumns, {}}).value(), std::vector<Snippet>{});
  // With no rows, even a set without any columns is an empty list and not an error.
  EXPECT_EQ(collect_snippet_rows(ResultSet{}).value(), std::vector<Snippet>{});
}

TEST(CollectSnippetRows, ColumnOrderAndFurtherColumnsChangeNothing) {
  // Names and values are reversed alike and both get an extra entry at index 3, so they still line
  // up. A mapping that went by position would fail here.
  std::vector<std::string> columns(kSnippetColumns.rbegin(), kSnippetColumns.rend());
  columns.insert(columns.begin() + 3, "extra");
  std::vector<Value> row = snippet_row("s1", "f1", {1, 0, 1, 0, 1}, 5, kNull, 7, 8);
  std::reverse(row.begin(), row.end());
  row.insert(row.begin() + 3, Value{1.5});
  const auto snippets = collect_snippet_rows(ResultSet{columns, {row}});
  ASSERT_TRUE(snippets) << snippets.error();
  EXPECT_EQ(snippets->at(0), (Snippet{"s1", "body", "a,b", "f1", true, false, true, false, true, 5,
                                      std::nullopt, 7, 8}));
}

TEST(CollectSnippetRows, OneBadRowFailsTheWholeList) {
  const std::string decoding = "error occurred while decoding column \"created_at\": ";
  for (Value bad : {Value{std::string("yesterday")}, Value{1.5}}) {
    ResultSet set{kSnippetColumns,
                  {snippet_row("s1", nullptr, {0, 0, 0, 0, 0}, kNull, kNull, 1, 1),
                   snippet_row("s2", nullptr, {0, 0, 0, 0, 0}, kNull, kNull, 1, 1),
                   snippet_row("s3", nullptr, {0, 0, 0, 0, 0}, kNull, kNull, 1, 1)}};
    // Spoils created_at in the middle row only; the good rows on either side must not come back as
    // a partial list.
    set.rows[1][11] = bad;
    const auto snippets = collect_snippet_rows(std::move(set));
    ASSERT_FALSE(snippets);
    // Compares just the start of the message, so that one expectation serves both the text and the
    // fractional number.
    EXPECT_EQ(snippets.error().substr(0, decoding.size()), decoding);
  }
}

TEST(MapRows, RequiredColumnsReadNullAsEmptyOrZero) {
  // One row of 13 default-built values, thus NULL in every column. The result equals a default
  // Snippet: empty texts, zero times, false flags and no optionals.
  const ResultSet snippets{kSnippetColumns, {std::vector<Value>(kSnippetColumns.size())}};
  EXPECT_EQ(map_snippet_row(Row(snippets, 0)).value(), Snippet{});
  const ResultSet others{{"id", "name", "created_at"}, {{Value{}, Value{}, Value{}}}};
  EXPECT_EQ(map_folder_row(Row(others, 0)).value(), Folder{});
  EXPECT_EQ(map_tag_row(Row(others, 0)).value(), Tag{});
}

TEST(MapRows, FirstMissingColumnInReadingOrderIsReported) {
  std::vector<std::string> columns = kSnippetColumns;
  // Names are matched with their case, so "Tags" does not stand in for tags. updated_at is missing
  // as well, but tags is read earlier and is the one reported.
  columns[2] = "Tags";
  columns[12] = "updated";
  const ResultSet set{columns, {snippet_row("s1", nullptr, {0, 0, 0, 0, 0}, 1, 1, 1, 1)}};
  EXPECT_EQ(collect_snippet_rows(ResultSet(set)).error(), "no column found for name: tags");
  // The misnamed column goes unnoticed because columns are looked up only when there is a row to
  // read.
  EXPECT_EQ(collect_folder_rows(ResultSet{{"id", "created_at", "names"}, {}}).value(),
            std::vector<Folder>{});  // no row, nothing to read
  EXPECT_EQ(collect_folder_rows(ResultSet{{"id", "created_at"}, {{text("f"), integer(1)}}}).error(),
            "no column found for name: name");
  EXPECT_EQ(collect_tag_rows(ResultSet{{"name"}, {{text("t")}}}).error(),
            "no column found for name: created_at");
}

TEST(CollectFolderAndTagRows, MapInOrder) {
  const auto folders = collect_folder_rows(
      ResultSet{{"created_at", "name", "id"},
                {{integer(2), text("B"), text("f2")}, {integer(1), text(""), text("f1")}}});
  ASSERT_TRUE(folders) << folders.error();
  // The rows keep the order of the set, here the later time first; nothing is sorted by time or
  // name.
  EXPECT_EQ(*folders, (std::vector<Folder>{{"f2", "B", 2}, {"f1", "", 1}}));
  const auto tags = collect_tag_rows(ResultSet{{"name", "created_at"}, {{text("x"), integer(-3)}}});
  EXPECT_EQ(tags.value(), (std::vector<Tag>{{"x", -3}}));
  // The number 5 in a text column is refused, not turned into "5", and the good first row does not
  // save the list.
  const auto bad = collect_tag_rows(ResultSet{
      {"name", "created_at"}, {{text("x"), integer(1)}, {Value{std::int64_t{5}}, integer(1)}}});
  EXPECT_EQ(bad.error(),
            "error occurred while decoding column \"name\": mismatched types; wanted TEXT, found "
            "INTEGER");
}

// The same readings over what SQLite itself stores in a table of the real shape.
TEST(CollectSnippetRows, ReadsRowsFetchedFromSqlite) {
  const testing::TempDir dir;
  {
    // The pool lives in an inner block, so it is gone before dir is destroyed.
    auto pool = DatabasePool::open(PoolOptions{dir.path() / "t.db"});
    ASSERT_TRUE(pool) << pool.error();
    ASSERT_TRUE(pool->execute("CREATE TABLE snippets (id TEXT PRIMARY KEY, content TEXT NOT NULL, "
                              "tags TEXT NOT NULL, "
                              "folder_id TEXT, is_pinned INTEGER NOT NULL DEFAULT 0, is_favorite "
                              "INTEGER NOT NULL "
                              "DEFAULT 0, is_todo INTEGER NOT NULL DEFAULT 0, is_done INTEGER NOT "
                              "NULL DEFAULT 0, "
                              "is_archived INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT "
                              "NULL, updated_at INTEGER "
                              "NOT NULL, archived_at INTEGER, deleted_at INTEGER)")
                    .wait());
    // Columns left out take their defaults: 0 for the flags, NULL for the folder and the two
    // optional times. A pinned value of 2 has to read as true, and the update times 20 and 10 put
    // s1 first in the descending query.
    ASSERT_TRUE(pool->execute("INSERT INTO snippets (id, content, tags, is_pinned, created_at, "
                              "updated_at) VALUES "
                              "('s1', 'é', '', 2, 1, 20), ('s2', '', 'x', 0, 2, 10)")
                    .wait());
    const char* kSelect =
        "SELECT id, content, tags, folder_id, is_pinned, is_favorite, is_todo, is_done, "
        "is_archived, archived_at, deleted_at, created_at, updated_at FROM snippets ORDER BY "
        "updated_at DESC";
    auto snippets = collect_snippet_rows(pool->fetch_all(kSelect).wait().value());
    ASSERT_TRUE(snippets) << snippets.error();
    ASSERT_EQ(snippets->size(), 2u);
    EXPECT_EQ(snippets->at(0), (Snippet{"s1", "é", "", std::nullopt, true, false, false, false,
                                        false, std::nullopt, std::nullopt, 1, 20}));
    EXPECT_EQ(snippets->at(1).id, "s2");

    // SQLite's INTEGER affinity converts only what it can without loss, so 1.5 is stored as REAL
    // and 'soon' as TEXT although the column is declared INTEGER NOT NULL. Such rows can therefore
    // really come out of a table of this shape.
    for (const char* value : {"1.5", "'soon'"}) {
      ASSERT_TRUE(pool->execute(std::string("UPDATE snippets SET created_at = ") + value +
                                " WHERE id = 's2'")
                      .wait());
      // rfind with position 0 can match only at the start, so a result of 0 means that the message
      // begins with this prefix. The intact s1 comes first in the query, yet the call still yields
      // an error.
      EXPECT_EQ(collect_snippet_rows(pool->fetch_all(kSelect).wait().value())
                    .error()
                    .rfind("error occurred while decoding column \"created_at\": ", 0),
                0u)
          << value;
    }
  }
}

}  // namespace
}  // namespace quillnest::db
