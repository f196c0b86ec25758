/*
 * Stores and deletes single snippet rows through the pool, with a database failure passed on as
 * the answer's error text. An upsert turns the record into positional binds and runs two steps in
 * order, the row and then its tag names; a delete is one statement.
 */
#include "commands/snippet_commands.h"

#include "commands/answers.h"
#include "db/tags.h"

namespace quillnest::commands {
namespace {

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

// An empty optional binds as std::monostate, so a missing folder or time stays distinct from an
// empty text or 0.
template <class T>
db::Bind optional(const std::optional<T>& value) {
  if (!value) return std::monostate{};
  return *value;
}

}  // namespace

runtime::Task<Answer> upsert_snippet(const db::DatabasePool& pool,
                                     const records::Snippet& snippet) {
  // The order must match ?1 to ?13 in kUpsertSql: folder_id is ?4, updated_at is ?13. Swapping two
  // flags would still compile and store each in the other's column.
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
  // Waits for the row to be saved, so a snippet the database refuses adds no tag names.
  if (auto recorded = co_await db::insert_tags_from_text(pool, snippet.tags, snippet.created_at);
      !recorded) {
    co_return failure(std::move(recorded));
  }
  co_return null_answer();
}

runtime::Task<Answer> delete_snippet(const db::DatabasePool& pool, std::string_view id) {
  // The bind owns a copy of the id, since the view owns no text.
  db::Binds binds{std::string(id)};
  if (auto deleted = co_await pool.execute(kDeleteSql, std::move(binds)); !deleted) {
    co_return failure(std::move(deleted));
  }
  co_return null_answer();
}

}  // namespace quillnest::commands
