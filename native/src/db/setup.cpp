#include "db/setup.h"

#include <fmt/format.h>

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "db/row.h"
#include "db/tags.h"

namespace quillnest::db {
namespace {

using Error = tl::unexpected<std::string>;
using Done = tl::expected<void, std::string>;

constexpr const char* kDatabaseFile = "quillnest.db";

constexpr const char* kCreateFolders = R"(CREATE TABLE IF NOT EXISTS folders (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  created_at INTEGER NOT NULL
))";

// archived_at and deleted_at are never part of this statement: the column migration appends
// them, so they stand last in every database, old or new.
constexpr const char* kCreateSnippets = R"(CREATE TABLE IF NOT EXISTS snippets (
  id TEXT PRIMARY KEY,
  content TEXT NOT NULL,
  tags TEXT NOT NULL,
  folder_id TEXT,
  is_pinned INTEGER NOT NULL DEFAULT 0,
  is_favorite INTEGER NOT NULL DEFAULT 0,
  is_todo INTEGER NOT NULL DEFAULT 0,
  is_done INTEGER NOT NULL DEFAULT 0,
  is_archived INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  FOREIGN KEY(folder_id) REFERENCES folders(id)
))";

constexpr const char* kBackfillArchivedAt =
    "UPDATE snippets SET archived_at = updated_at WHERE is_archived = 1 AND archived_at IS NULL";

constexpr const char* kCreateTags = R"(CREATE TABLE IF NOT EXISTS tags (
  name TEXT PRIMARY KEY,
  created_at INTEGER NOT NULL
))";

constexpr const char* kTagNames = "SELECT name FROM tags";
constexpr const char* kSnippetTags = "SELECT tags, created_at FROM snippets";

// Records every tag name of every snippet row that the table lacks, with the created_at of the
// first row (in the query's order) that holds it; known names keep their times. The outcome is
// that of one insert per name occurrence, row by row, but the rows are read once, on the
// connection's worker, and only the new names are inserted, in one batch: at every start, with
// every name known, that is no insert at all.
runtime::Task<tl::expected<void, std::string>> backfill_tags(const DatabasePool& pool) {
  std::unordered_set<std::string> known;
  const RowVisitor read_known = [&known](const StepRow& row) -> Done {
    auto name = row.text("name");
    if (!name) return Error(std::move(name.error()));
    known.emplace(*name);
    return {};
  };
  if (auto read = co_await pool.for_each_row(kTagNames, read_known); !read) co_return read;

  // Every row is read before the first insert.
  std::vector<records::Tag> fresh;
  const RowVisitor read_snippet = [&known, &fresh](const StepRow& row) -> Done {
    auto tags = row.text("tags");
    if (!tags) return Error(std::move(tags.error()));
    auto created_at = row.integer("created_at");
    if (!created_at) return Error(std::move(created_at.error()));
    for (std::string& name : tag_names(*tags)) {
      if (known.insert(name).second) fresh.push_back({std::move(name), *created_at});
    }
    return {};
  };
  if (auto read = co_await pool.for_each_row(kSnippetTags, read_snippet); !read) co_return read;
  if (fresh.empty()) co_return Done{};
  co_return co_await insert_tags(pool, std::move(fresh));
}

// Steps after the pool is open; each runs only when the one before it succeeded.
runtime::Task<tl::expected<void, std::string>> prepare_schema(const DatabasePool& pool) {
  if (auto done = co_await pool.execute(kCreateFolders); !done) co_return done;
  if (auto done = co_await pool.execute(kCreateSnippets); !done) co_return done;
  if (auto done = co_await ensure_snippet_column(pool, "archived_at", "INTEGER"); !done) {
    co_return done;
  }
  if (auto done = co_await ensure_snippet_column(pool, "deleted_at", "INTEGER"); !done) {
    co_return done;
  }
  if (auto done = co_await pool.execute(kBackfillArchivedAt); !done) co_return done;
  if (auto done = co_await pool.execute(kCreateTags); !done) co_return done;
  co_return co_await backfill_tags(pool);
}

}  // namespace

runtime::Task<tl::expected<void, std::string>> init_database(platform::App& app) {
  return init_database(app, PoolOptions{});
}

runtime::Task<tl::expected<void, std::string>> init_database(platform::App& app,
                                                              PoolOptions options) {
  auto dir = app.paths().app_data_dir();
  if (!dir) co_return Error(std::move(dir.error()));
  if (auto made = app.files().create_directory_all(*dir); !made) co_return made;
  options.file = *dir / kDatabaseFile;
  // Opening waits for the first connection on this thread: nothing else runs during set-up.
  auto pool = DatabasePool::open(std::move(options));
  if (!pool) co_return Error(std::move(pool.error()));
  if (auto ready = co_await prepare_schema(*pool); !ready) co_return ready;
  // The program sets up once per process, so the slot is always free here.
  app.state().manage<DatabasePool>(std::move(*pool));
  co_return Done{};
}

runtime::Task<tl::expected<void, std::string>> ensure_snippet_column(const DatabasePool& pool,
                                                                      std::string_view name,
                                                                      std::string_view type) {
  auto columns = co_await pool.fetch_all("PRAGMA table_info(snippets)");
  if (!columns) co_return Error(std::move(columns.error()));
  for (std::size_t i = 0; i < columns->rows.size(); ++i) {
    auto column = Row(*columns, i).text("name");
    if (!column) co_return Error(std::move(column.error()));
    if (*column == name) co_return Done{};  // byte for byte: other letter case is another name
  }
  // Only fixed names and types reach here (DDL takes no parameters).
  const std::string alter = fmt::format("ALTER TABLE snippets ADD COLUMN {} {}", name, type);
  co_return co_await pool.execute(alter);
}

}  // namespace quillnest::db
