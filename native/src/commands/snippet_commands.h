#pragma once

#include <string_view>

#include "commands/call.h"
#include "db/pool.h"
#include "records/snippet.h"
#include "runtime/task.h"

namespace quillnest::commands {

// The listing, list_snippets, has a module of its own: snippet_listing.h.

// Inserts the snippet or overwrites every column but `id` and `created_at`, then records its
// tag names with the snippet's `created_at` as sent. No transaction: a failing tag statement
// leaves the row and the names recorded before it. Answers null.
runtime::Task<Answer> upsert_snippet(const db::DatabasePool& pool, const records::Snippet& snippet);

// Removes the snippet for good; an unknown id is no error. Answers null.
runtime::Task<Answer> delete_snippet(const db::DatabasePool& pool, std::string_view id);

}  // namespace quillnest::commands
