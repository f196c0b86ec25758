/*
 * Checks how upsert_tag normalises a name, which names it refuses, and how list_tags orders the
 * result. Each test sends raw JSON names through tag_args and reads the stored form back from the
 * listing.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/commands_fixture.h"

namespace quillnest::testing {
namespace {

// The name is pasted in as JSON text, so callers supply the quotes and any escapes themselves.
std::string tag_args(std::string_view name_json, std::int64_t created_at) {
  return R"({"tag":{"name":)" + std::string(name_json) + R"(,"created_at":)" +
         std::to_string(created_at) + "}}";
}

class TagCommandsTest : public CommandsTest {};

TEST_F(TagCommandsTest, NamesAreNormalisedAndAKnownNameKeepsItsFirstTime) {
  // Outer spaces go first, then leading # signs, then case is lowered. That order is why `# idea`
  // keeps the space behind its sign, and `a,b` stays one name because this command does not split
  // at commas.
  EXPECT_EQ(ok("upsert_tag", tag_args(R"("  #Work  ")", 10)), "null");
  EXPECT_EQ(ok("upsert_tag", tag_args(R"("WORK")", 20)), "null");
  EXPECT_EQ(ok("upsert_tag", tag_args(R"("# idea")", 30)), "null");
  EXPECT_EQ(ok("upsert_tag", tag_args(R"("a,b")", 40)), "null");
  EXPECT_EQ(ok("list_tags"), R"([{"name":"work","created_at":10},{"name":" idea","created_at":30},)"
                             R"({"name":"a,b","created_at":40}])");
}

TEST_F(TagCommandsTest, ANameThatNormalisesToNothingIsRefusedBeforeAnySql) {
  // A trigger that refuses every insert shows that no statement runs for these names.
  ASSERT_TRUE(pool_
                  ->execute("CREATE TRIGGER refuse_all BEFORE INSERT ON tags "
                            "BEGIN SELECT RAISE(ABORT, 'a statement ran'); END")
                  .wait());
  for (const char* name : {R"("###")", R"("")", R"("   ")", R"("  #  ")", R"("\t#\n")"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(err("upsert_tag", tag_args(name, 1)), "Tag name cannot be empty");
  }
  // A usable name does hit the trigger, which proves that it was armed during the loop above.
  EXPECT_EQ(err("upsert_tag", tag_args(R"("x")", 1)),
            "error returned from database: (code: 1811) a statement ran");
}

TEST_F(TagCommandsTest, EqualTimesAreOrderedByNameBytes) {
  EXPECT_EQ(ok("list_tags"), "[]");
  // At equal times the bytes decide: a space (0x20) sorts before letters, and the two-byte é,
  // starting with 0xC3, after all ASCII. zulu comes first only through its earlier time.
  for (const char* name : {R"("beta")", R"("alpha")", R"("# gamma")", R"("Étoile")"}) {
    ASSERT_EQ(ok("upsert_tag", tag_args(name, 5)), "null");
  }
  ASSERT_EQ(ok("upsert_tag", tag_args(R"("zulu")", 1)), "null");
  EXPECT_EQ(ok("list_tags"), R"([{"name":"zulu","created_at":1},{"name":" gamma","created_at":5},)"
                             R"({"name":"alpha","created_at":5},{"name":"beta","created_at":5},)"
                             R"({"name":"étoile","created_at":5}])");
}

}  // namespace
}  // namespace quillnest::testing
