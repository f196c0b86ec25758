/*
 * Turns comma-separated tags texts into normalised names and writes names to the tags table.
 * Single and batch writes share one insert statement, whose conflict clause makes a known name a
 * success that changes nothing.
 */
#include "db/tags.h"

#include <utility>

#include "records/tag_name.h"

namespace quillnest::db {
namespace {

constexpr std::string_view kInsert = R"(
INSERT INTO tags (name, created_at)
VALUES (?1, ?2)
ON CONFLICT(name) DO NOTHING)";

}  // namespace

std::vector<std::string> tag_names(std::string_view tags_text) {
  std::vector<std::string> names;
  for (std::size_t start = 0;;) {
    const std::size_t comma = tags_text.find(',', start);
    // For the last piece comma is npos, and substr cuts the huge count at the text's end. In "a,b"
    // the pieces are (0, 1) and then everything from 2. A trailing comma leaves start equal to the
    // size, which substr still accepts as an empty piece.
    if (auto name = records::normalize_tag(tags_text.substr(start, comma - start))) {
      names.push_back(std::move(*name));
    }
    if (comma == std::string_view::npos) return names;
    start = comma + 1;
  }
}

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
  // The names live in this coroutine's frame, so they survive each suspension below.
  std::vector<std::string> names = tag_names(tags_text);
  for (std::string& name : names) {
    auto done = co_await insert_tag(pool, std::move(name), created_at);
    if (!done) co_return done;
  }
  co_return tl::expected<void, std::string>{};
}

runtime::Task<tl::expected<void, std::string>> insert_tags(const DatabasePool& pool,
                                                           std::vector<records::Tag> tags) {
  std::vector<Binds> batch;
  // An empty list still reaches execute_batch, with an empty batch.
  batch.reserve(tags.size());
  for (records::Tag& tag : tags) batch.push_back(Binds{std::move(tag.name), tag.created_at});
  co_return co_await pool.execute_batch(kInsert, std::move(batch));
}

}  // namespace quillnest::db
