#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "db/pool.h"
#include "platform/app.h"

namespace quillnest::db {

// Prepares "quillnest.db" in the application data directory (creating it, migrating and
// back-filling it) and stores the pool in the app's managed state. Blocks the calling thread;
// run it on the runtime. On failure nothing is stored.
tl::expected<void, std::string> init_database(platform::App& app);

// Same, with pool options other than the program's (tests shorten the time-outs); `file` in
// `options` is replaced by the database path.
tl::expected<void, std::string> init_database(platform::App& app, PoolOptions options);

// Appends the column to `snippets` unless a column of exactly that name exists.
tl::expected<void, std::string> ensure_snippet_column(const DatabasePool& pool,
                                                      std::string_view name,
                                                      std::string_view type);

}  // namespace quillnest::db
