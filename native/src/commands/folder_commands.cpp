#include "commands/folder_commands.h"

#include "commands/answers.h"
#include "db/row_mapping.h"
#include "records/serialize.h"

namespace quillnest::commands {
namespace {

constexpr std::string_view kListSql =
    "SELECT id, name, created_at FROM folders ORDER BY created_at ASC";

// Only the name changes on conflict, so a renamed folder keeps its place in the list.
constexpr std::string_view kUpsertSql = R"(
INSERT INTO folders (id, name, created_at)
VALUES (?1, ?2, ?3)
ON CONFLICT(id) DO UPDATE SET name = excluded.name)";

// No ON DELETE action: the database itself refuses while a snippet names the folder.
constexpr std::string_view kDeleteSql = "DELETE FROM folders WHERE id = ?1";

}  // namespace

runtime::Task<Answer> list_folders(const db::DatabasePool& pool) {
  auto rows = co_await pool.fetch_all(kListSql);
  if (!rows) co_return failure(std::move(rows));
  auto folders = db::collect_folder_rows(std::move(*rows));
  if (!folders) co_return failure(std::move(folders));
  co_return records::serialize_folders(*folders);
}

runtime::Task<Answer> upsert_folder(const db::DatabasePool& pool, const records::Folder& folder) {
  db::Binds binds{folder.id, folder.name, folder.created_at};
  if (auto saved = co_await pool.execute(kUpsertSql, std::move(binds)); !saved) {
    co_return failure(std::move(saved));
  }
  co_return null_answer();
}

runtime::Task<Answer> delete_folder(const db::DatabasePool& pool, std::string_view id) {
  db::Binds binds{std::string(id)};
  if (auto deleted = co_await pool.execute(kDeleteSql, std::move(binds)); !deleted) {
    co_return failure(std::move(deleted));
  }
  co_return null_answer();
}

}  // namespace quillnest::commands
