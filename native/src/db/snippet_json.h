#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "db/pool.h"
#include "runtime/task.h"

namespace quillnest::db {

// The JSON result form of every snippet `sql` selects, in its order, written straight from the
// stepping rows into one text: no rows or records are held in between. The columns are found by
// name (on the first row) and decoded as map_snippet_row does; the first row that cannot be read
// fails the whole list with the reading failure's text, and nothing of the list is returned. `sql`
// must outlive the task.
runtime::Task<tl::expected<std::string, std::string>> fetch_snippets_json(const DatabasePool& pool,
                                                                          std::string_view sql);

// Receives a listing's elements in runs, each a JSON array text, while the rows step.
using ListRuns = std::function<void(std::string)>;

// The listing newest first (updated_at descending; rows of one time in the reverse of the order
// read) without a sort in the database, for a caller that takes it in runs: `sql` reads the rows
// newest inserted first, the table's own order backwards, so that the first rows come at once and
// rows of one time end up first inserted first. Every row goes to `runs` (on the connection's
// worker thread) in the order read, each as its fields form (records::append_snippet_fields), in
// arrays of about `run_size` bytes: each goes as soon as the text written reaches that size, the
// rest after the last row. The result is then their order: `null` when the runs' elements stand
// newest first already, or an array that gives, for each place of the list, its element's
// position among them, counted from 0. With no row the result is the empty list `[]` and no run
// is handed. Runs and result are in ASCII: they go to a web view. A row that cannot be read still
// fails the whole list: the runs handed over before it are to be dropped. `sql` and `runs` must
// outlive the task.
runtime::Task<tl::expected<std::string, std::string>> fetch_snippets_json_newest_first(
    const DatabasePool& pool, std::string_view sql, std::size_t run_size, const ListRuns& runs);

}  // namespace quillnest::db
