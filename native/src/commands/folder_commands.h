#pragma once

#include <string_view>

#include "commands/call.h"
#include "db/pool.h"
#include "records/folder.h"
#include "runtime/task.h"

namespace quillnest::commands {

// Every folder, oldest `created_at` first, as a JSON array.
runtime::Task<Answer> list_folders(const db::DatabasePool& pool);

// Inserts the folder or renames it; an existing folder keeps its first `created_at`. Answers
// null.
runtime::Task<Answer> upsert_folder(const db::DatabasePool& pool, const records::Folder& folder);

// Removes the folder; the database refuses while any snippet names it (foreign key). An
// unknown id is no error. Answers null.
runtime::Task<Answer> delete_folder(const db::DatabasePool& pool, std::string_view id);

}  // namespace quillnest::commands
