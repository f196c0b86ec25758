#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "db/pool.h"

namespace quillnest::records {

// Trim Unicode White_Space, drop leading "#", full default lower-casing (Final_Sigma, no locale
// rules). Nothing when the result is empty. `text` must be UTF-8.
std::optional<std::string> normalize_tag(std::string_view text);

// Records every tag name of a comma-separated tags text with `created_at`, one statement per
// name; stops at the first failing statement with its text.
tl::expected<void, std::string> insert_tags_from_text(const db::DatabasePool& pool,
                                                      std::string_view tags_text,
                                                      std::int64_t created_at);

}  // namespace quillnest::records
