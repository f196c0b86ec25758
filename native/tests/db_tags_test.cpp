/*
 * Checks how a comma-separated tags text becomes rows of the tags table, using a real database
 * file and the global runtime. Each test inserts texts through the fixture and reads the table
 * back in insertion order, so the order of the names is checked along with their times.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/pool.h"
#include "db/row_mapping.h"
#include "db/tags.h"
#include "runtime/runtime.h"
#include "support/temp_dir.h"

namespace quillnest::db {
namespace {

using records::Tag;

// A fresh database with the tags table, removed afterwards.
class InsertTagsFromText : public ::testing::Test {
 protected:
  void SetUp() override {
    auto pool = DatabasePool::open(PoolOptions{dir_.path() / "tags.db"});
    ASSERT_TRUE(pool) << pool.error();
    pool_ = std::move(*pool);
    ASSERT_TRUE(
        pool_->execute("CREATE TABLE tags (name TEXT PRIMARY KEY, created_at INTEGER NOT NULL)")
            .wait());
  }

  tl::expected<void, std::string> insert(std::string text, std::int64_t created_at) {
    return runtime::global().block_on(insert_tags_from_text(*pool_, std::move(text), created_at));
  }

  std::vector<Tag> stored() {
    return db::collect_tag_rows(
               pool_->fetch_all("SELECT name, created_at FROM tags ORDER BY rowid").wait().value())
        .value();
  }

  testing::TempDir dir_;
  // Declared after dir_ so that it is destroyed first, before the directory holding its file.
  std::optional<DatabasePool> pool_;
};

TEST_F(InsertTagsFromText, RecordsNormalisedPiecesInOrder) {
  // Blanks are trimmed before '#' is removed and not again afterwards, so "# x" becomes " x" with
  // its blank kept, while "#" and "  " end up empty and are dropped.
  ASSERT_TRUE(insert(",Work,, #Home ,#,  ,# x,\u03a3\u0391\u03a3,", 7));
  EXPECT_EQ(stored(),
            (std::vector<Tag>{{"work", 7}, {"home", 7}, {" x", 7}, {"\u03c3\u03b1\u03c2", 7}}));
  ASSERT_TRUE(insert("", 8));
  ASSERT_TRUE(insert(",", 8));
  EXPECT_EQ(stored().size(), 4u);
}

TEST_F(InsertTagsFromText, ExistingNamesKeepTheirTime) {
  ASSERT_TRUE(insert("work", 1));
  // The no-break and ideographic spaces count as blanks, and a semicolon does not separate names.
  ASSERT_TRUE(insert("WORK,##Work,\u00a0work\u3000,work;home,new", 2));
  EXPECT_EQ(stored(), (std::vector<Tag>{{"work", 1}, {"work;home", 2}, {"new", 2}}));
}

TEST_F(InsertTagsFromText, StopsAtTheFirstFailingStatement) {
  ASSERT_TRUE(pool_
                  ->execute("CREATE TRIGGER refuse_c BEFORE INSERT ON tags WHEN NEW.name = 'c' "
                            "BEGIN SELECT RAISE(ABORT, 'no c here'); END")
                  .wait());
  // 'C' is lowered before the insert, so the trigger sees 'c'. The names already inserted stay,
  // unlike in set-up's back-fill, which undoes its whole batch.
  const auto done = insert("a,b,C,d", 5);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "error returned from database: (code: 1811) no c here");
  // "d" would have been accepted: its absence shows it was never attempted.
  EXPECT_EQ(stored(), (std::vector<Tag>{{"a", 5}, {"b", 5}}));
}

}  // namespace
}  // namespace quillnest::db
