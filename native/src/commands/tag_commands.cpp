#include "commands/tag_commands.h"

#include "commands/answers.h"
#include "records/row_mapping.h"
#include "records/serialize.h"
#include "records/tag_name.h"

namespace quillnest::commands {
namespace {

constexpr std::string_view kListSql =
    "SELECT name, created_at FROM tags ORDER BY created_at ASC, name ASC";

// A known name keeps its first time; recording it again is still a success.
constexpr std::string_view kUpsertSql = R"(
INSERT INTO tags (name, created_at)
VALUES (?1, ?2)
ON CONFLICT(name) DO NOTHING)";

}  // namespace

Answer list_tags(const db::DatabasePool& pool) {
  auto rows = pool.fetch_all(kListSql);
  if (!rows) return failure(std::move(rows));
  auto tags = records::collect_tag_rows(std::move(*rows));
  if (!tags) return failure(std::move(tags));
  return records::serialize_tags(*tags);
}

Answer upsert_tag(const db::DatabasePool& pool, const records::Tag& tag) {
  auto name = records::normalize_tag(tag.name);
  if (!name) return tl::unexpected(std::string("Tag name cannot be empty"));
  if (auto saved = pool.execute(kUpsertSql, {std::move(*name), tag.created_at}); !saved) {
    return failure(std::move(saved));
  }
  return null_answer();
}

}  // namespace quillnest::commands
