/*
 * Runs the database set-up against real SQLite files in a temporary data directory and checks the
 * schema, rows, error text and stored pool it leaves behind. A test may first build an older or
 * damaged file with raw SQL, then calls start() on a new LinuxApp, and finally inspects the file
 * through separate SQLite handles, so the results do not depend on the pool being tested. The data
 * directory is found through environment variables, which belong to the whole process; the fixture
 * redirects them before each test and puts them back afterwards.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "db/pool.h"
#include "db/row.h"
#include "db/setup.h"
#include "db/tags.h"
#include "platform/linux/linux_app.h"
#include "runtime/runtime.h"
#include "support/temp_dir.h"

namespace quillnest::db {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Runs SQL on the file through a private handle, bypassing the code under test.
void exec(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT returns from this helper alone, and the calling test carries on.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "") << "\n"
      << sql;
  // SQLite allocates the message, so it has to be released with sqlite3_free, which accepts the
  // null left by a successful run.
  sqlite3_free(error);
  sqlite3_close(db);
}

// One text per result row, its values joined by "|", NULL shown as "NULL".
std::vector<std::string> query(const fs::path& file, const std::string& sql) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  // Read-only access keeps a check from creating a missing database or altering the bytes that
  // other checks compare.
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  // The statement stays null when preparing fails, so the loop is skipped and the caller gets an
  // empty list besides the reported failure.
  while (statement && sqlite3_step(statement) == SQLITE_ROW) {
    std::string row;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      if (i > 0) row += "|";
      // The pointer is null for an SQL NULL and is valid only until the next step, hence the
      // immediate copy into the row.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
      row += text ? text : "NULL";
    }
    rows.push_back(row);
  }
  // The statement must go first: sqlite3_close refuses to close a handle that still has
  // unfinalized statements.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The snippets table of an earlier version: no archived_at, no deleted_at, no tags table.
constexpr const char* kOlderSchema = R"(
  CREATE TABLE folders (id TEXT PRIMARY KEY, name TEXT NOT NULL, created_at INTEGER NOT NULL);
  CREATE TABLE snippets (
    id TEXT PRIMARY KEY, content TEXT NOT NULL, tags TEXT NOT NULL, folder_id TEXT,
    is_pinned INTEGER NOT NULL DEFAULT 0, is_favorite INTEGER NOT NULL DEFAULT 0,
    is_todo INTEGER NOT NULL DEFAULT 0, is_done INTEGER NOT NULL DEFAULT 0,
    is_archived INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL, FOREIGN KEY(folder_id) REFERENCES folders(id));
)";

// Gives each test its own data directory by pointing XDG_DATA_HOME into dir_. HOME is saved as
// well because one case removes both variables to leave set-up without a path.
class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The values are copied into strings because a later setenv may invalidate the pointers getenv
    // returned.
    if (const char* value = std::getenv("XDG_DATA_HOME")) saved_xdg_ = value;
    if (const char* value = std::getenv("HOME")) saved_home_ = value;
    ::setenv("XDG_DATA_HOME", xdg().c_str(), 1);
  }
  void TearDown() override {
    restore("XDG_DATA_HOME", saved_xdg_);
    restore("HOME", saved_home_);
  }
  // An empty optional means the variable did not exist, so it is removed rather than set to an
  // empty text, which is a different state.
  static void restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  // Neither "missing" nor "share" exists at first, so a successful first start has to create the
  // whole chain of parents and not just the last directory.
  fs::path xdg() const { return dir_.path() / "missing" / "share"; }
  fs::path data_dir() const { return xdg() / "com.quillnest.app"; }
  fs::path database() const { return data_dir() / "quillnest.db"; }

  // An existing database file built by the test, before the program's first start on it.
  void make_database(const std::string& sql) {
    // SQLite creates a missing file but not its directories, so they have to exist before exec
    // opens the database.
    fs::create_directories(data_dir());
    exec(database(), sql);
  }

  // One start of the program: set-up on a fresh application.
  tl::expected<void, std::string> start(platform::linuxos::LinuxApp& app) {
    // Blocks until set-up has finished, so the file and the application's state can be inspected
    // as soon as this returns. The caller supplies the application in order to look for the pool
    // in its state.
    return runtime::global().block_on(init_database(app));
  }

  // Lists the columns in table order as name, type, NOT NULL flag, default and primary key
  // position. For example "is_pinned|INTEGER|1|0|0" is a required integer with default 0 outside
  // the key.
  std::vector<std::string> snippet_columns() const {
    return query(database(),
                 "SELECT name, type, \"notnull\", dflt_value, pk"
                 " FROM pragma_table_info('snippets') ORDER BY cid");
  }

  TempDir dir_;
  std::optional<std::string> saved_xdg_, saved_home_;
};

TEST_F(SetupTest, FirstStartCreatesTheDirectoryTheFileAndTheSchemaAndStoresThePool) {
  platform::linuxos::LinuxApp app;
  auto ready = start(app);
  ASSERT_TRUE(ready.has_value()) << ready.error();
  ASSERT_TRUE(fs::is_regular_file(database()));

  // The order matters too: archived_at and deleted_at come last, where ALTER TABLE appends them,
  // so a new table and a migrated one have the same layout. The id shows 0 for NOT NULL because
  // SQLite reports only a declared constraint, even on a text primary key.
  EXPECT_EQ(snippet_columns(), (std::vector<std::string>{
                                   "id|TEXT|0|NULL|1",
                                   "content|TEXT|1|NULL|0",
                                   "tags|TEXT|1|NULL|0",
                                   "folder_id|TEXT|0|NULL|0",
                                   "is_pinned|INTEGER|1|0|0",
                                   "is_favorite|INTEGER|1|0|0",
                                   "is_todo|INTEGER|1|0|0",
                                   "is_done|INTEGER|1|0|0",
                                   "is_archived|INTEGER|1|0|0",
                                   "created_at|INTEGER|1|NULL|0",
                                   "updated_at|INTEGER|1|NULL|0",
                                   "archived_at|INTEGER|0|NULL|0",
                                   "deleted_at|INTEGER|0|NULL|0",
                               }));
  EXPECT_EQ(
      query(database(), "SELECT name, type, \"notnull\", pk FROM pragma_table_info('folders')"),
      (std::vector<std::string>{"id|TEXT|0|1", "name|TEXT|1|0", "created_at|INTEGER|1|0"}));
  EXPECT_EQ(query(database(), "SELECT name, type, \"notnull\", pk FROM pragma_table_info('tags')"),
            (std::vector<std::string>{"name|TEXT|0|1", "created_at|INTEGER|1|0"}));
  EXPECT_EQ(query(database(),
                  "SELECT \"table\", \"from\", \"to\", on_update, on_delete"
                  " FROM pragma_foreign_key_list('snippets')"),
            std::vector<std::string>{"folders|folder_id|id|NO ACTION|NO ACTION"});
  // Nothing else: only the indexes SQLite keeps for the text primary keys.
  EXPECT_EQ(
      query(database(), "SELECT type, name FROM sqlite_master ORDER BY name"),
      (std::vector<std::string>{
          "table|folders", "table|snippets", "index|sqlite_autoindex_folders_1",
          "index|sqlite_autoindex_snippets_1", "index|sqlite_autoindex_tags_1", "table|tags"}));
  EXPECT_TRUE(query(database(), "SELECT * FROM tags").empty());

  auto pool = app.state().try_get<DatabasePool>();
  ASSERT_TRUE(pool.has_value());
  // SQLite leaves foreign keys unenforced by default and the setting belongs to a connection, so
  // the insert has to go through the stored pool; the private handle of exec would prove nothing
  // about it. Code 787 is the extended form of constraint error 19: 19 + 3 * 256.
  auto folder_missing =
      pool->execute(
              "INSERT INTO snippets (id, content, tags, folder_id, created_at, updated_at)"
              " VALUES ('s', '', '', 'nowhere', 1, 1)")
          .wait();
  ASSERT_FALSE(folder_missing.has_value());
  EXPECT_EQ(folder_missing.error(),
            "error returned from database: (code: 787) FOREIGN KEY constraint failed");
}

TEST_F(SetupTest, ASecondStartChangesNothing) {
  {
    // The inner scope ends the first application before the file is changed from outside and its
    // bytes are recorded.
    platform::linuxos::LinuxApp app;
    ASSERT_TRUE(start(app).has_value());
  }
  // These rows leave set-up nothing to fill in: the archived one has its time and both tag names
  // are already stored. Row 'b' carries an archive time without the flag, which must survive as
  // well.
  exec(database(), R"(
    INSERT INTO folders VALUES ('f', 'Work', 1);
    INSERT INTO snippets (id, content, tags, folder_id, is_archived, created_at, updated_at,
                          archived_at, deleted_at)
      VALUES ('a', 'x', 'one,two', 'f', 1, 10, 20, 15, NULL),
             ('b', 'y', 'two', NULL, 0, 30, 40, 35, 50);
    INSERT INTO tags VALUES ('one', 10), ('two', 10);
  )");
  // Taken after the inserts, so that the comparison below covers the second start alone.
  const std::string before = read_bytes(database());
  const auto schema =
      query(database(), "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name");

  platform::linuxos::LinuxApp again;
  auto ready = start(again);
  ASSERT_TRUE(ready.has_value()) << ready.error();
  EXPECT_TRUE(again.state().try_get<DatabasePool>().has_value());
  EXPECT_EQ(query(database(), "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name"),
            schema);
  EXPECT_EQ(read_bytes(database()), before);  // not a row, not a page
}

TEST_F(SetupTest, AnOlderDatabaseIsMigratedAndBackFilledInPlace) {
  // The tags texts exercise the splitting rules: 'Work, #Home,,work' yields work and home, since
  // blanks and leading '#' are removed, letters lowered, and empty or repeated pieces dropped.
  // 'shared,  ##Old  ' yields shared and old, and the last row yields nothing.
  make_database(std::string(kOlderSchema) + R"(
    INSERT INTO folders VALUES ('f', 'Work', 1);
    INSERT INTO snippets (id, content, tags, folder_id, is_archived, created_at, updated_at) VALUES
      ('active',   'a', 'Work, #Home,,work', 'f', 0, 100, 110),
      ('archived', 'b', 'shared,  ##Old  ', NULL, 1, 200, 250),
      ('later',    'c', 'SHARED',            NULL, 0, 50, 60),
      ('untagged', 'd', '',                  NULL, 1, 300, 300);
  )");
  platform::linuxos::LinuxApp app;
  auto ready = start(app);
  ASSERT_TRUE(ready.has_value()) << ready.error();

  const auto columns = snippet_columns();
  ASSERT_EQ(columns.size(), 13u);
  EXPECT_EQ(columns[11], "archived_at|INTEGER|0|NULL|0");
  EXPECT_EQ(columns[12], "deleted_at|INTEGER|0|NULL|0");
  // An archived row without a time takes its updated_at, not its created_at: 'archived' was
  // created at 200 and updated at 250, and gets 250. Rows that are not archived stay NULL.
  EXPECT_EQ(query(database(), "SELECT id, archived_at, deleted_at FROM snippets ORDER BY rowid"),
            (std::vector<std::string>{"active|NULL|NULL", "archived|250|NULL", "later|NULL|NULL",
                                      "untagged|300|NULL"}));
  // Every snippet counts, archived ones too; the first row returned fixes a shared name's time.
  EXPECT_EQ(query(database(), "SELECT name, created_at FROM tags ORDER BY name"),
            (std::vector<std::string>{"home|100", "old|200", "shared|200", "work|100"}));
  EXPECT_TRUE(app.state().try_get<DatabasePool>().has_value());
}

// Each migration step has to look at what is there by itself: this file has archived_at and a tags
// table but no deleted_at, so the presence of one says nothing about the others.
TEST_F(SetupTest, APartlyMigratedDatabaseGetsOnlyWhatItLacks) {
  make_database(std::string(kOlderSchema) + R"(
    ALTER TABLE snippets ADD COLUMN archived_at INTEGER;
    CREATE TABLE tags (name TEXT PRIMARY KEY, created_at INTEGER NOT NULL);
    INSERT INTO tags VALUES ('work', 999);
    INSERT INTO snippets (id, content, tags, is_archived, created_at, updated_at, archived_at)
      VALUES ('kept', 'a', 'work,new', 1, 1, 2, 7),
             ('unarchived', 'b', '', 0, 3, 4, 5);
  )");
  platform::linuxos::LinuxApp app;
  auto ready = start(app);
  ASSERT_TRUE(ready.has_value()) << ready.error();
  const auto columns = snippet_columns();
  ASSERT_EQ(columns.size(), 13u);
  EXPECT_EQ(columns[12], "deleted_at|INTEGER|0|NULL|0");
  // Only missing times are filled. 'kept' is archived and was updated at 2 but stays at 7, and
  // 'unarchived' keeps its 5 although its flag is 0.
  EXPECT_EQ(query(database(), "SELECT id, archived_at FROM snippets ORDER BY rowid"),
            (std::vector<std::string>{"kept|7", "unarchived|5"}));
  // The stored 'work' keeps 999 although a snippet created at 1 uses it; only 'new' is added, with
  // that snippet's time.
  EXPECT_EQ(query(database(), "SELECT name, created_at FROM tags ORDER BY name"),
            (std::vector<std::string>{"new|1", "work|999"}));
}

// Snippet rows no version of this program writes (NULL tags and times, as other software might
// leave them) beside ordinary ones, archived and in the recycle bin, one repeating an earlier
// row's tags with an earlier time, and a tags table that already knows two names with their own
// times.
constexpr const char* kAwkwardTags = R"(
  CREATE TABLE folders (id TEXT PRIMARY KEY, name TEXT NOT NULL, created_at INTEGER NOT NULL);
  CREATE TABLE snippets (
    id TEXT PRIMARY KEY, content TEXT NOT NULL, tags TEXT, folder_id TEXT,
    is_pinned INTEGER NOT NULL DEFAULT 0, is_favorite INTEGER NOT NULL DEFAULT 0,
    is_todo INTEGER NOT NULL DEFAULT 0, is_done INTEGER NOT NULL DEFAULT 0,
    is_archived INTEGER NOT NULL DEFAULT 0, created_at INTEGER, updated_at INTEGER NOT NULL,
    archived_at INTEGER, deleted_at INTEGER);
  CREATE TABLE tags (name TEXT PRIMARY KEY, created_at INTEGER NOT NULL);
  INSERT INTO tags VALUES ('kept', 5), ('old', 7);
  INSERT INTO snippets (id, content, tags, is_archived, created_at, updated_at, archived_at,
                        deleted_at) VALUES
    ('s1', '', 'b,Kept,a,b',        0, 300,  300, NULL, NULL),
    ('s2', '', '#A, c ,,B,  ##old', 1, 100,  100, 100,  NULL),
    ('s3', '', NULL,                0, 50,   50,  NULL, NULL),
    ('s4', '', '',                  0, 40,   40,  NULL, NULL),
    ('s5', '', 'd,C,',              0, 200,  200, NULL, 210),
    ('s6', '', 'e,D',               0, NULL, 1,   NULL, NULL),
    ('s7', '', 'ΣΑΣ,kept,,#',       1, 20,   20,  20,   30),
    ('s8', '', 'd,C,',              0, 10,   10,  NULL, NULL);
)";

// The back-fill as one insert per name occurrence, row after row, each awaited alone.
void backfill_row_by_row(const fs::path& file) {
  auto pool = DatabasePool::open(PoolOptions{file});
  ASSERT_TRUE(pool) << pool.error();
  // The query has no ORDER BY, yet the order of the rows decides which time a shared name
  // receives. The test thus expects set-up to meet the rows in the same order as this plain query.
  auto rows = pool->fetch_all("SELECT tags, created_at FROM snippets").wait();
  ASSERT_TRUE(rows) << rows.error();
  for (std::size_t i = 0; i < rows->rows.size(); ++i) {
    const Row row(*rows, i);
    // NULL tags read as an empty text and add no names, while a NULL created_at reads as 0.
    // Waiting for each insert before the next lets the earlier row win a shared name.
    auto inserted = runtime::global().block_on(
        insert_tags_from_text(*pool, row.text("tags").value(), row.integer("created_at").value()));
    ASSERT_TRUE(inserted) << inserted.error();
  }
}

TEST_F(SetupTest, TheTagBackFillStoresWhatOneInsertPerNameAndRowWould) {
  make_database(kAwkwardTags);
  // The copy must be made before the start, while both files still hold the same rows; afterwards
  // the original would already be filled.
  const fs::path reference = dir_.path() / "reference.db";
  fs::copy_file(database(), reference);
  backfill_row_by_row(reference);

  platform::linuxos::LinuxApp app;
  auto ready = start(app);
  ASSERT_TRUE(ready.has_value()) << ready.error();
  // Sorting by rowid compares the order of insertion as well as names and times. Row s1 adds b and
  // a at 300, s2 adds only c, s5 adds d at 200, and s8 repeats d with time 10 without effect. The
  // capital sigmas of s7 become "σας", with the final form at the end of the word.
  constexpr const char* kTags = "SELECT name, created_at FROM tags ORDER BY rowid";
  EXPECT_EQ(query(database(), kTags), query(reference, kTags));
  // The first row holding a name fixes its time, not the earliest; a NULL time reads as 0.
  EXPECT_EQ(query(database(), kTags),
            (std::vector<std::string>{"kept|5", "old|7", "b|300", "a|300", "c|100", "d|200", "e|0",
                                      "σας|20"}));

  platform::linuxos::LinuxApp again;
  ASSERT_TRUE(start(again).has_value());
  EXPECT_EQ(query(database(), kTags), query(reference, kTags));
}

TEST_F(SetupTest, AFailingTagInsertEndsSetUpWithItsTextAndTheNextStartCompletesTheBackFill) {
  // The names b, a and c come before the first 'd' in the rows, so the trigger fires when there is
  // already work to undo.
  make_database(std::string(kAwkwardTags) +
                "CREATE TRIGGER refuse_d BEFORE INSERT ON tags WHEN NEW.name = 'd'"
                " BEGIN SELECT RAISE(ABORT, 'no d here'); END;");
  {
    platform::linuxos::LinuxApp app;
    auto ready = start(app);
    ASSERT_FALSE(ready.has_value());
    // The text given to RAISE reaches the caller unchanged. Code 1811 is constraint error 19
    // extended for a trigger: 19 + 7 * 256.
    EXPECT_EQ(ready.error(), "error returned from database: (code: 1811) no d here");
    EXPECT_FALSE(app.state().try_get<DatabasePool>().has_value());
  }
  // The batch is undone as a whole; what the table held stays.
  EXPECT_EQ(query(database(), "SELECT name, created_at FROM tags ORDER BY rowid"),
            (std::vector<std::string>{"kept|5", "old|7"}));

  exec(database(), "DROP TRIGGER refuse_d");
  platform::linuxos::LinuxApp again;
  auto ready = start(again);
  ASSERT_TRUE(ready.has_value()) << ready.error();
  // Eight names are the two stored beforehand plus b, a, c, d, e and σας, so the failed start left
  // nothing that keeps the next one from finishing.
  EXPECT_EQ(query(database(), "SELECT count(*) FROM tags"), std::vector<std::string>{"8"});
}

// The archived rows get their times before the tags' step fails on a row it cannot read, all of
// them, those after that row too.
TEST_F(SetupTest, AnUnreadableRowFailsSetUpAfterEveryArchivedRowGotItsTime) {
  // A TEXT column stores a blob as it is, so X'01' passes the table's constraints and fails only
  // when it is read as text. It comes first so that the archived row lies behind the failure.
  make_database(std::string(kOlderSchema) + R"(
    INSERT INTO snippets (id, content, tags, is_archived, created_at, updated_at) VALUES
      ('odd', '', X'01', 0, 1, 1),
      ('archived', '', 'x', 1, 2, 20);
  )");
  platform::linuxos::LinuxApp app;
  auto ready = start(app);
  ASSERT_FALSE(ready.has_value());
  EXPECT_EQ(
      ready.error(),
      "error occurred while decoding column \"tags\": mismatched types; wanted TEXT, found BLOB");
  // The archive time stays although set-up failed later, so the two steps do not share one
  // transaction and a later start may meet a file that is partly filled.
  EXPECT_EQ(query(database(), "SELECT id, archived_at FROM snippets ORDER BY rowid"),
            (std::vector<std::string>{"odd|NULL", "archived|20"}));
}

TEST_F(SetupTest, FailuresEndSetUpWithTheirTextAndStoreNothing) {
  // A null older_database also selects the set-up without environment variables, so it means more
  // than starting with no file.
  struct Case {
    const char* name;
    const char* older_database;  // SQL run on a database of the earlier schema, or none
    std::string error;
  };
  // In the first case SQLite ignores letter case in column names but set-up's check does not: it
  // finds no archived_at, tries to add it and is refused. In the third, 'yesterday' cannot be
  // converted to a number, so the INTEGER column keeps it as text.
  const Case cases[] = {
      {"a column of the same name in other letter case",
       "ALTER TABLE snippets ADD COLUMN Archived_At INTEGER;",
       "error returned from database: (code: 1) duplicate column name: archived_at"},
      {"a tags value that is not text",
       "INSERT INTO snippets (id, content, tags, created_at, updated_at)"
       " VALUES ('fine', '', 'early', 1, 1), ('odd', '', X'01', 2, 2);",
       "error occurred while decoding column \"tags\": mismatched types; wanted TEXT, found BLOB"},
      {"a created_at value that is not an integer",
       "INSERT INTO snippets (id, content, tags, created_at, updated_at)"
       " VALUES ('odd', '', 'x', 'yesterday', 1);",
       "error occurred while decoding column \"created_at\": mismatched types; wanted INTEGER, "
       "found TEXT"},
      {"no home directory at all", nullptr, "unknown path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's database; otherwise creating the older tables again would fail.
    fs::remove_all(xdg());
    // XDG_DATA_HOME is set again at the end of the loop, but HOME stays unset until TearDown, so a
    // case added after this one would run without it.
    if (c.older_database) {
      make_database(std::string(kOlderSchema) + c.older_database);
    } else {
      ::unsetenv("XDG_DATA_HOME");
      ::unsetenv("HOME");
    }
    platform::linuxos::LinuxApp app;
    auto ready = start(app);
    ASSERT_FALSE(ready.has_value());
    EXPECT_EQ(ready.error(), c.error);
    EXPECT_FALSE(app.state().try_get<DatabasePool>().has_value());
    ::setenv("XDG_DATA_HOME", xdg().c_str(), 1);
  }
}

TEST_F(SetupTest, AFileThatIsNotADatabaseFailsAndStaysUnchanged) {
  fs::create_directories(data_dir());
  std::string junk;
  // The file needs content, because SQLite takes an empty file for a new database and set-up would
  // succeed. 200 lines of 38 bytes make 7600, well beyond the 100-byte header.
  for (int i = 0; i < 200; ++i) junk += "these are not the pages of a database\n";
  // The temporary stream is closed at the end of the statement, so all bytes are in the file
  // before set-up opens it.
  std::ofstream(database(), std::ios::binary) << junk;

  platform::linuxos::LinuxApp app;
  auto ready = start(app);
  ASSERT_FALSE(ready.has_value());
  EXPECT_EQ(ready.error(), "error returned from database: (code: 26) file is not a database");
  EXPECT_FALSE(app.state().try_get<DatabasePool>().has_value());
  EXPECT_EQ(read_bytes(database()), junk);
  // A single entry means that no journal or other side file was left next to the rejected one.
  EXPECT_EQ(std::distance(fs::directory_iterator(data_dir()), fs::directory_iterator()), 1);
}

TEST_F(SetupTest, AFileInThePlaceOfTheDataDirectoryFailsWithTheSystemsText) {
  struct Case {
    fs::path file;  // made as a plain file
    std::string error;
  };
  // The two places fail differently. A file at data_dir() itself collides with the directory to be
  // made (17, EEXIST), while a file at xdg() is a parent that cannot hold a directory (20,
  // ENOTDIR).
  const Case cases[] = {
      {data_dir(), "File exists (os error 17)"},
      {xdg(), "Not a directory (os error 20)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The first case leaves xdg() as a directory, and the second needs a plain file at that very
    // path, so the whole tree is removed.
    fs::remove_all(dir_.path() / "missing");
    fs::create_directories(c.file.parent_path());
    std::ofstream(c.file) << "in the way";
    platform::linuxos::LinuxApp app;
    auto ready = start(app);
    ASSERT_FALSE(ready.has_value());
    EXPECT_EQ(ready.error(), c.error);
    EXPECT_FALSE(app.state().try_get<DatabasePool>().has_value());
    // Set-up must report the obstacle without replacing or emptying it.
    EXPECT_EQ(read_bytes(c.file), "in the way");
  }
}

}  // namespace
}  // namespace quillnest::db
