#include "db/setup.h"

#include <fmt/format.h>

#include "db/row.h"
#include "platform/linux/directories.h"
#include "records/tag_name.h"

namespace quillnest::db {
namespace {

using Error = tl::unexpected<std::string>;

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

constexpr const char* kSnippetTags = "SELECT tags, created_at FROM snippets";

tl::expected<void, std::string> backfill_tags(const DatabasePool& pool) {
  // Every row is read before the first insert.
  auto rows = pool.fetch_all(kSnippetTags);
  if (!rows) return Error(std::move(rows.error()));
  for (std::size_t i = 0; i < rows->rows.size(); ++i) {
    const Row row(*rows, i);
    auto tags = row.text("tags");
    if (!tags) return Error(std::move(tags.error()));
    auto created_at = row.integer("created_at");
    if (!created_at) return Error(std::move(created_at.error()));
    if (auto inserted = records::insert_tags_from_text(pool, *tags, *created_at); !inserted) {
      return inserted;
    }
  }
  return {};
}

// Steps after the pool is open; each runs only when the one before it succeeded.
tl::expected<void, std::string> prepare_schema(const DatabasePool& pool) {
  return pool.execute(kCreateFolders)
      .and_then([&] { return pool.execute(kCreateSnippets); })
      .and_then([&] { return ensure_snippet_column(pool, "archived_at", "INTEGER"); })
      .and_then([&] { return ensure_snippet_column(pool, "deleted_at", "INTEGER"); })
      .and_then([&] { return pool.execute(kBackfillArchivedAt); })
      .and_then([&] { return pool.execute(kCreateTags); })
      .and_then([&] { return backfill_tags(pool); });
}

}  // namespace

tl::expected<void, std::string> init_database(platform::App& app) {
  return init_database(app, PoolOptions{});
}

tl::expected<void, std::string> init_database(platform::App& app, PoolOptions options) {
  auto dir = app.paths().app_data_dir();
  if (!dir) return Error(std::move(dir.error()));
  if (auto made = platform::linuxos::create_directory_all(*dir); !made) return made;
  options.file = *dir / kDatabaseFile;
  auto pool = DatabasePool::open(std::move(options));
  if (!pool) return Error(std::move(pool.error()));
  if (auto ready = prepare_schema(*pool); !ready) return ready;
  // The program sets up once per process, so the slot is always free here.
  app.state().manage<DatabasePool>(std::move(*pool));
  return {};
}

tl::expected<void, std::string> ensure_snippet_column(const DatabasePool& pool,
                                                      std::string_view name,
                                                      std::string_view type) {
  auto columns = pool.fetch_all("PRAGMA table_info(snippets)");
  if (!columns) return Error(std::move(columns.error()));
  for (std::size_t i = 0; i < columns->rows.size(); ++i) {
    auto column = Row(*columns, i).text("name");
    if (!column) return Error(std::move(column.error()));
    if (*column == name) return {};  // byte for byte: other letter case is another name
  }
  // Only fixed names and types reach here (DDL takes no parameters).
  return pool.execute(fmt::format("ALTER TABLE snippets ADD COLUMN {} {}", name, type));
}

}  // namespace quillnest::db
