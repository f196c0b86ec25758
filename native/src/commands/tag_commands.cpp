/*
 * Lists the tags and records single ones, normalising a name before it reaches the database and
 * passing failures on as error text.
 */
#include "commands/tag_commands.h"

#include "commands/answers.h"
#include "db/row_mapping.h"
#include "db/tags.h"
#include "records/serialize.h"
#include "records/tag_name.h"

namespace quillnest::commands {
namespace {

// The names of one snippet are recorded with the same time, so name breaks the tie and keeps the
// order the same from one read to the next.
constexpr std::string_view kListSql =
    "SELECT name, created_at FROM tags ORDER BY created_at ASC, name ASC";

}  // namespace

runtime::Task<Answer> list_tags(const db::DatabasePool& pool) {
  auto rows = co_await pool.fetch_all(kListSql);
  if (!rows) co_return failure(std::move(rows));
  auto tags = db::collect_tag_rows(std::move(*rows));
  if (!tags) co_return failure(std::move(tags));
  co_return records::serialize_tags(*tags);
}

runtime::Task<Answer> upsert_tag(const db::DatabasePool& pool, const records::Tag& tag) {
  auto name = records::normalize_tag(tag.name);
  if (!name) co_return tl::unexpected(std::string("Tag name cannot be empty"));
  if (auto saved = co_await db::insert_tag(pool, std::move(*name), tag.created_at); !saved) {
    co_return failure(std::move(saved));
  }
  co_return null_answer();
}

}  // namespace quillnest::commands
