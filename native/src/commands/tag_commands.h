#pragma once

#include "commands/call.h"
#include "db/pool.h"
#include "records/tag.h"
#include "runtime/task.h"

namespace quillnest::commands {

// Every tag, oldest first and by name among equal times, as a JSON array.
runtime::Task<Answer> list_tags(const db::DatabasePool& pool);

// Records the tag's normalised name unless it is known already; a name that normalises to
// nothing answers "Tag name cannot be empty" before any SQL. Answers null.
runtime::Task<Answer> upsert_tag(const db::DatabasePool& pool, const records::Tag& tag);

}  // namespace quillnest::commands
