#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "db/pool.h"
#include "runtime/task.h"

namespace quillnest::db {

// The JSON result form of every snippet `sql` selects, in its order, written straight from the
// stepping rows into one text: no rows or records are held in between. The columns are read by
// name and decoded as map_snippet_row does; the first row that cannot be read fails the whole
// list with the reading failure's text, and nothing of the list is returned. `sql` must outlive
// the task.
runtime::Task<tl::expected<std::string, std::string>> fetch_snippets_json(const DatabasePool& pool,
                                                                          std::string_view sql);

}  // namespace quillnest::db
