#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "db/pool.h"
#include "runtime/task.h"

namespace quillnest::db {

// Records one tag name, already normalised, with `created_at`; a known name keeps its first
// time and recording it again is still a success.
runtime::Task<tl::expected<void, std::string>> insert_tag(const DatabasePool& pool,
                                                           std::string name,
                                                           std::int64_t created_at);

// Records every tag name of a comma-separated tags text (each piece normalised; pieces that
// normalise to nothing are skipped) with `created_at`, one statement per name; stops at the
// first failing statement with its text.
runtime::Task<tl::expected<void, std::string>> insert_tags_from_text(const DatabasePool& pool,
                                                                      std::string tags_text,
                                                                      std::int64_t created_at);

}  // namespace quillnest::db
