#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "db/pool.h"
#include "records/row_mapping.h"
#include "records/tag_name.h"
#include "support/temp_dir.h"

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

// A fresh database with the tags table, removed afterwards.
class InsertTagsFromText : public ::testing::Test {
 protected:
  void SetUp() override {
    auto pool = db::DatabasePool::open(db::PoolOptions{dir_.path() / "tags.db"});
    ASSERT_TRUE(pool) << pool.error();
    pool_ = std::move(*pool);
    ASSERT_TRUE(
        pool_->execute("CREATE TABLE tags (name TEXT PRIMARY KEY, created_at INTEGER NOT NULL)"));
  }

  std::vector<Tag> stored() {
    return collect_tag_rows(
               pool_->fetch_all("SELECT name, created_at FROM tags ORDER BY rowid").value())
        .value();
  }

  testing::TempDir dir_;
  std::optional<db::DatabasePool> pool_;
};

TEST_F(InsertTagsFromText, RecordsNormalisedPiecesInOrder) {
  ASSERT_TRUE(insert_tags_from_text(*pool_, ",Work,, #Home ,#,  ,# x,\u03a3\u0391\u03a3,", 7));
  EXPECT_EQ(stored(),
            (std::vector<Tag>{{"work", 7}, {"home", 7}, {" x", 7}, {"\u03c3\u03b1\u03c2", 7}}));
  ASSERT_TRUE(insert_tags_from_text(*pool_, "", 8));
  ASSERT_TRUE(insert_tags_from_text(*pool_, ",", 8));
  EXPECT_EQ(stored().size(), 4u);
}

TEST_F(InsertTagsFromText, ExistingNamesKeepTheirTime) {
  ASSERT_TRUE(insert_tags_from_text(*pool_, "work", 1));
  ASSERT_TRUE(insert_tags_from_text(*pool_, "WORK,##Work,\u00a0work\u3000,work;home,new", 2));
  EXPECT_EQ(stored(), (std::vector<Tag>{{"work", 1}, {"work;home", 2}, {"new", 2}}));
}

TEST_F(InsertTagsFromText, StopsAtTheFirstFailingStatement) {
  ASSERT_TRUE(
      pool_->execute("CREATE TRIGGER refuse_c BEFORE INSERT ON tags WHEN NEW.name = 'c' "
                     "BEGIN SELECT RAISE(ABORT, 'no c here'); END"));
  const auto done = insert_tags_from_text(*pool_, "a,b,C,d", 5);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "error returned from database: (code: 1811) no c here");
  // "d" would have been accepted: its absence shows it was never attempted.
  EXPECT_EQ(stored(), (std::vector<Tag>{{"a", 5}, {"b", 5}}));
}

}  // namespace
}  // namespace quillnest::records
