#include "db/setup.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "db/row.h"
#include "db/tags.h"
#include "records/failure.h"

namespace quillnest::db {
namespace {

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

// Archived rows without archived_at take their updated_at, from the first such row on (?1, a
// rowid): the read of every row for the tags finds that row, so at an ordinary start, with none,
// this statement reads no row at all. It runs at every start even so, a write like any other.
constexpr const char* kBackfillArchivedAt =
    "UPDATE snippets SET archived_at = updated_at"
    " WHERE rowid >= ?1 AND is_archived = 1 AND archived_at IS NULL";

constexpr const char* kCreateTags = R"(CREATE TABLE IF NOT EXISTS tags (
  name TEXT PRIMARY KEY,
  created_at INTEGER NOT NULL
))";

constexpr const char* kTagNames = "SELECT name FROM tags";
constexpr const char* kSnippetRows = R"(
SELECT tags, created_at,
       CASE WHEN is_archived = 1 AND archived_at IS NULL THEN rowid END AS unfilled_rowid
FROM snippets)";

// What the back-fills need of every snippet row, from one read of them all: it is most of a
// start's work with many notes.
struct SnippetScan {
  // Every tag name the rows hold, once, with the created_at of the first row (in the query's
  // order) that holds it.
  std::vector<records::Tag> names;
  // The rowid of the first archived row without archived_at (kBackfillArchivedAt), if any.
  std::int64_t first_unfilled = std::numeric_limits<std::int64_t>::max();
  Done read;  // the first row that could not be read ends the scan
};

// Hashes a text the same whether it is a string or a view, so a set of strings can be asked for
// a view without building a string.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

runtime::Task<SnippetScan> scan_snippets(const DatabasePool& pool) {
  SnippetScan scan;
  std::unordered_set<std::string> seen;
  // Tags texts whose names are all seen: most rows repeat the text of an earlier one, and their
  // names are then neither split nor normalised again.
  std::unordered_set<std::string, TextHash, std::equal_to<>> seen_texts;
  ColumnPlan plan;
  const RowVisitor read_row = [&](const StepRow& step) -> Done {
    const StepRow row = step.planned(plan);
    auto tags = row.text("tags");
    if (!tags) return failure(std::move(tags));
    auto created_at = row.integer("created_at");
    if (!created_at) return failure(std::move(created_at));
    auto rowid = row.optional_integer("unfilled_rowid");
    if (!rowid) return failure(std::move(rowid));
    if (*rowid) scan.first_unfilled = std::min(scan.first_unfilled, **rowid);
    if (seen_texts.contains(*tags)) return {};
    for (std::string& name : tag_names(*tags)) {
      if (seen.insert(name).second) scan.names.push_back({std::move(name), *created_at});
    }
    seen_texts.emplace(*tags);
    return {};
  };
  scan.read = co_await pool.for_each_row(kSnippetRows, read_row);
  co_return scan;
}

// Records every tag name of the scanned rows that the table lacks; known names keep their times.
// The outcome is that of one insert per name occurrence, row by row, but only the new names are
// inserted, in one batch: at every start, with every name known, that is no insert at all.
runtime::Task<tl::expected<void, std::string>> backfill_tags(const DatabasePool& pool,
                                                             SnippetScan scan) {
  std::unordered_set<std::string> known;
  const RowVisitor read_known = [&known](const StepRow& row) -> Done {
    auto name = row.text("name");
    if (!name) return failure(std::move(name));
    known.emplace(*name);
    return {};
  };
  if (auto read = co_await pool.for_each_row(kTagNames, read_known); !read) co_return read;
  if (!scan.read) co_return scan.read;

  std::vector<records::Tag> fresh;
  for (records::Tag& tag : scan.names) {
    if (!known.contains(tag.name)) fresh.push_back(std::move(tag));
  }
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
  // The snippets are read once for both back-fills, before either; each step then fails where
  // it did when each read the rows itself: a row that cannot be read fails the tags' step, and
  // the update before it covers every row.
  SnippetScan scan = co_await scan_snippets(pool);
  const Binds from{scan.read ? scan.first_unfilled : std::numeric_limits<std::int64_t>::min()};
  if (auto done = co_await pool.execute(kBackfillArchivedAt, from); !done) co_return done;
  if (auto done = co_await pool.execute(kCreateTags); !done) co_return done;
  co_return co_await backfill_tags(pool, std::move(scan));
}

}  // namespace

runtime::Task<tl::expected<void, std::string>> init_database(platform::App& app) {
  return init_database(app, PoolOptions{});
}

runtime::Task<tl::expected<void, std::string>> init_database(platform::App& app,
                                                             PoolOptions options) {
  auto dir = app.paths().app_data_dir();
  if (!dir) co_return failure(std::move(dir));
  if (auto made = app.files().create_directory_all(*dir); !made) co_return made;
  options.file = *dir / kDatabaseFile;
  // Opening waits for the first connection on this thread: nothing else runs during set-up.
  auto pool = DatabasePool::open(std::move(options));
  if (!pool) co_return failure(std::move(pool));
  if (auto ready = co_await prepare_schema(*pool); !ready) co_return ready;
  // The program sets up once per process, so the slot is always free here.
  app.state().manage<DatabasePool>(std::move(*pool));
  co_return Done{};
}

runtime::Task<tl::expected<void, std::string>> ensure_snippet_column(const DatabasePool& pool,
                                                                     std::string_view name,
                                                                     std::string_view type) {
  auto columns = co_await pool.fetch_all("PRAGMA table_info(snippets)");
  if (!columns) co_return failure(std::move(columns));
  for (std::size_t i = 0; i < columns->rows.size(); ++i) {
    auto column = Row(*columns, i).text("name");
    if (!column) co_return failure(std::move(column));
    if (*column == name) co_return Done{};  // byte for byte: other letter case is another name
  }
  // Only fixed names and types reach here (DDL takes no parameters).
  const std::string alter = fmt::format("ALTER TABLE snippets ADD COLUMN {} {}", name, type);
  co_return co_await pool.execute(alter);
}

}  // namespace quillnest::db
