#include "commands/snippet_commands.h"

#include "commands/answers.h"
#include "db/snippet_json.h"
#include "db/tags.h"

namespace quillnest::commands {
namespace {

constexpr std::string_view kListSql = R"(
SELECT id, content, tags, folder_id, is_pinned, is_favorite, is_todo, is_done, is_archived,
       archived_at, deleted_at, created_at, updated_at
FROM snippets
ORDER BY updated_at DESC)";

// The listing in parts reads the table's own order, newest inserted first: close to the list's,
// and with no sort, so the first part goes out as soon as its rows are read. The parts are then
// put in the list's order, rows of one time first inserted first, as SQLite's sort gives them.
constexpr std::string_view kScanSql = R"(
SELECT id, content, tags, folder_id, is_pinned, is_favorite, is_todo, is_done, is_archived,
       archived_at, deleted_at, created_at, updated_at
FROM snippets
ORDER BY rowid DESC)";

// created_at is left out of the update so that a row keeps the time of its first insertion.
constexpr std::string_view kUpsertSql = R"(
INSERT INTO snippets (id, content, tags, folder_id, is_pinned, is_favorite, is_todo, is_done,
                      is_archived, archived_at, deleted_at, created_at, updated_at)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)
ON CONFLICT(id) DO UPDATE SET
  content = excluded.content,
  tags = excluded.tags,
  folder_id = excluded.folder_id,
  is_pinned = excluded.is_pinned,
  is_favorite = excluded.is_favorite,
  is_todo = excluded.is_todo,
  is_done = excluded.is_done,
  is_archived = excluded.is_archived,
  archived_at = excluded.archived_at,
  deleted_at = excluded.deleted_at,
  updated_at = excluded.updated_at)";

constexpr std::string_view kDeleteSql = "DELETE FROM snippets WHERE id = ?1";

db::Bind flag(bool value) { return std::int64_t{value ? 1 : 0}; }

template <class T>
db::Bind optional(const std::optional<T>& value) {
  if (!value) return std::monostate{};
  return *value;
}

}  // namespace

runtime::Task<Answer> list_snippets(const db::DatabasePool& pool, const PartSink& parts) {
  // Two statements: GCC 12 miscompiled one conditional expression with an await in each arm.
  tl::expected<std::string, std::string> json;
  if (parts.hand) {
    json = co_await db::fetch_snippets_json_newest_first(pool, kScanSql, parts.size, parts.hand);
  } else {
    json = co_await db::fetch_snippets_json(pool, kListSql);
  }
  if (!json) co_return failure(std::move(json));
  co_return std::move(*json);
}

runtime::Task<Answer> upsert_snippet(const db::DatabasePool& pool,
                                     const records::Snippet& snippet) {
  db::Binds binds{snippet.id,
                  snippet.content,
                  snippet.tags,
                  optional(snippet.folder_id),
                  flag(snippet.is_pinned),
                  flag(snippet.is_favorite),
                  flag(snippet.is_todo),
                  flag(snippet.is_done),
                  flag(snippet.is_archived),
                  optional(snippet.archived_at),
                  optional(snippet.deleted_at),
                  snippet.created_at,
                  snippet.updated_at};
  if (auto saved = co_await pool.execute(kUpsertSql, std::move(binds)); !saved) {
    co_return failure(std::move(saved));
  }
  if (auto recorded = co_await db::insert_tags_from_text(pool, snippet.tags, snippet.created_at);
      !recorded) {
    co_return failure(std::move(recorded));
  }
  co_return null_answer();
}

runtime::Task<Answer> delete_snippet(const db::DatabasePool& pool, std::string_view id) {
  db::Binds binds{std::string(id)};
  if (auto deleted = co_await pool.execute(kDeleteSql, std::move(binds)); !deleted) {
    co_return failure(std::move(deleted));
  }
  co_return null_answer();
}

}  // namespace quillnest::commands
