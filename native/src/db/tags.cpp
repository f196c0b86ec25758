#include "db/tags.h"

#include "records/tag_name.h"

namespace quillnest::db {
namespace {

constexpr std::string_view kInsert = R"(
INSERT INTO tags (name, created_at)
VALUES (?1, ?2)
ON CONFLICT(name) DO NOTHING)";

}  // namespace

runtime::Task<tl::expected<void, std::string>> insert_tag(const DatabasePool& pool,
                                                           std::string name,
                                                           std::int64_t created_at) {
  // Binds are built apart from the co_await: g++ 12 miscompiles an initializer list there.
  Binds binds{std::move(name), created_at};
  co_return co_await pool.execute(kInsert, std::move(binds));
}

runtime::Task<tl::expected<void, std::string>> insert_tags_from_text(const DatabasePool& pool,
                                                                      std::string tags_text,
                                                                      std::int64_t created_at) {
  const std::string_view text = tags_text;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    if (auto name = records::normalize_tag(text.substr(start, comma - start))) {
      auto done = co_await insert_tag(pool, std::move(*name), created_at);
      if (!done) co_return done;
    }
    if (comma == std::string_view::npos) co_return tl::expected<void, std::string>{};
    start = comma + 1;
  }
}

}  // namespace quillnest::db
