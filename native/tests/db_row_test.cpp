/*
 * Checks how a Row reads texts and integers out of an in-memory ResultSet, with no database
 * involved. Most reads go to the shared constant kSet, whose single row mixes storage classes and
 * damaged texts, and failures are compared by their full error text. A plain Row leaves its set as
 * it was, while a consuming one moves texts out and therefore works on a copy of kSet.
 */
#include <gtest/gtest.h>

#include <string>

#include "db/row.h"

namespace quillnest::db {
namespace {

// One row holding one value of every storage class, plus two texts that are not UTF-8.
const ResultSet kSet{
    {"null", "integer", "real", "text", "blob", "bad_text", "cut_text", "Text"},
    {{std::monostate{}, std::int64_t{-7}, 1.5, std::string("héllo"), Blob{{1, 2}},
      std::string("ab\xff"), std::string("x\xE6\x97"), std::string("other")}},
};

std::string mismatch(std::string_view column, std::string_view wanted, std::string_view found) {
  return "error occurred while decoding column \"" + std::string(column) +
         "\": mismatched types; wanted " + std::string(wanted) + ", found " + std::string(found);
}

TEST(Row, ReadsByStorageClass) {
  const Row row(kSet, 0);
  EXPECT_EQ(row.text("text"), "héllo");
  EXPECT_EQ(row.text("Text"), "other");  // names are case-sensitive
  // NULL is not an error: the plain readers turn it into "" or 0, and only the optional readers
  // keep it apart from a stored empty text or zero.
  EXPECT_EQ(row.text("null"), "");
  EXPECT_EQ(row.optional_text("text").value(), std::optional<std::string>("héllo"));
  EXPECT_EQ(row.optional_text("null").value(), std::optional<std::string>());
  EXPECT_EQ(row.integer("integer"), -7);
  EXPECT_EQ(row.integer("null"), 0);
  EXPECT_EQ(row.optional_integer("integer").value(), std::optional<std::int64_t>(-7));
  EXPECT_EQ(row.optional_integer("null").value(), std::optional<std::int64_t>());
}

TEST(Row, Failures) {
  const Row row(kSet, 0);
  const std::string_view columns[] = {"integer", "real", "text", "blob"};
  const std::string_view found[] = {"INTEGER", "REAL", "TEXT", "BLOB"};
  for (std::size_t i = 0; i < std::size(columns); ++i) {
    const std::string_view column = columns[i];
    // The matching class is skipped because its read succeeds and so has no error to compare. NULL
    // is left out of the columns since both kinds of reader accept it.
    if (column != "text") {
      EXPECT_EQ(row.text(column).error(), mismatch(column, "TEXT", found[i]));
      EXPECT_EQ(row.optional_text(column).error(), mismatch(column, "TEXT", found[i]));
    }
    if (column != "integer") {
      EXPECT_EQ(row.integer(column).error(), mismatch(column, "INTEGER", found[i]));
      EXPECT_EQ(row.optional_integer(column).error(), mismatch(column, "INTEGER", found[i]));
    }
  }
  // Offsets count bytes from zero and name the start of the bad sequence: 'a' and 'b' fill 0 and
  // 1, so 0xFF is at 2. In cut_text the three-byte character begun at 1 lacks its last byte, so 1
  // is reported, not the end of the text.
  EXPECT_EQ(row.text("bad_text").error(),
            "error occurred while decoding column \"bad_text\": invalid UTF-8 sequence at byte 2");
  EXPECT_EQ(row.optional_text("cut_text").error(),
            "error occurred while decoding column \"cut_text\": invalid UTF-8 sequence at byte 1");
  for (std::string_view missing : {"missing", "TEXT", "text "}) {
    const std::string expected = "no column found for name: " + std::string(missing);
    EXPECT_EQ(row.text(missing).error(), expected);
    EXPECT_EQ(row.optional_text(missing).error(), expected);
    EXPECT_EQ(row.integer(missing).error(), expected);
    EXPECT_EQ(row.optional_integer(missing).error(), expected);
  }
}

// ASCII is passed over eight bytes at a time: the offset of a bad byte is exact wherever it is.
TEST(Row, FindsInvalidUtf8AtAnyOffset) {
  for (std::size_t at = 0; at <= 17; ++at) {
    // Seventeen letters span two eight-byte steps and one byte more, so the bad byte visits each
    // position in a step and both step borders. At 17 it stands between the last 'a' and the valid
    // two-byte "é".
    std::string text = std::string(17, 'a') + "é";
    text.insert(at, "\xff");
    const ResultSet set{{"t"}, {{text}}};
    EXPECT_EQ(Row(set, 0).text("t").error(),
              "error occurred while decoding column \"t\": invalid UTF-8 sequence at byte " +
                  std::to_string(at));
  }
}

TEST(Row, ReadsItsOwnRow) {
  const ResultSet set{{"n"}, {{std::int64_t{1}}, {std::int64_t{2}}, {std::monostate{}}}};
  EXPECT_EQ(Row(set, 0).integer("n"), 1);
  EXPECT_EQ(Row(set, 1).integer("n"), 2);
  EXPECT_EQ(Row(set, 2).optional_integer("n").value(), std::nullopt);
}

TEST(Row, ConsumingRowMovesTextsOutAndFailsAlike) {
  // A copy is needed because consuming reads change the set, and kSet also supplies the expected
  // error below.
  ResultSet set = kSet;
  const Row row = Row::consuming(set, 0);
  EXPECT_EQ(row.text("text"), "héllo");
  EXPECT_EQ(std::get<std::string>(set.rows[0][3]), "");  // moved, not copied
  EXPECT_EQ(row.optional_text("Text").value(), std::optional<std::string>("other"));
  EXPECT_EQ(row.integer("integer"), -7);
  EXPECT_EQ(row.text("bad_text").error(), Row(kSet, 0).text("bad_text").error());
  EXPECT_EQ(std::get<std::string>(set.rows[0][5]), "ab\xff");  // a failed read keeps its value
  EXPECT_EQ(row.integer("blob").error(), mismatch("blob", "INTEGER", "BLOB"));
}

}  // namespace
}  // namespace quillnest::db
