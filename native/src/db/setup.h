#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "db/pool.h"
#include "platform/app.h"
#include "runtime/task.h"

namespace quillnest::db {

// Prepares "quillnest.db" in the application data directory (creating it, migrating and
// back-filling it) and stores the pool in the app's managed state; run it on the runtime
// (block_on). On failure nothing is stored.
runtime::Task<tl::expected<void, std::string>> init_database(platform::App& app);

// Same, with pool options other than the program's (tests shorten the time-outs); `file` in
// `options` is replaced by the database path.
runtime::Task<tl::expected<void, std::string>> init_database(platform::App& app,
                                                             PoolOptions options);

// Appends the column to `snippets` unless a column of exactly that name exists.
runtime::Task<tl::expected<void, std::string>> ensure_snippet_column(const DatabasePool& pool,
                                                                     std::string_view name,
                                                                     std::string_view type);

}  // namespace quillnest::db
