#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "db/pool.h"
#include "records/tag.h"
#include "runtime/task.h"

namespace quillnest::db {

// The tag names of a comma-separated tags text, in order and with repeats: each piece
// normalised, pieces that normalise to nothing skipped.
std::vector<std::string> tag_names(std::string_view tags_text);

// Records one tag name, already normalised, with `created_at`; a known name keeps its first
// time and recording it again is still a success.
runtime::Task<tl::expected<void, std::string>> insert_tag(const DatabasePool& pool,
                                                          std::string name,
                                                          std::int64_t created_at);

// Records every tag name of a comma-separated tags text (tag_names) with `created_at`, one
// statement per name; stops at the first failing statement with its text.
runtime::Task<tl::expected<void, std::string>> insert_tags_from_text(const DatabasePool& pool,
                                                                     std::string tags_text,
                                                                     std::int64_t created_at);

// Records many tags (names already normalised), in order, with the statement of insert_tag, as
// one batch in one transaction; a known name keeps its first time. The first failing insert
// undoes the whole batch and gives its text.
runtime::Task<tl::expected<void, std::string>> insert_tags(const DatabasePool& pool,
                                                           std::vector<records::Tag> tags);

}  // namespace quillnest::db
