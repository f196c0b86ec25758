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

// Receives a listing's leading elements in runs, each a JSON array text, while the rows step.
using ListRuns = std::function<void(std::string)>;

// The listing newest first (updated_at descending; rows of one time in the reverse of the order
// read) without a sort in the database: `sql` reads the rows newest inserted first, the table's
// own order backwards, so that the first rows come at once and rows of one time end up first
// inserted first. Each time the text written reaches `run_size` bytes it goes to `runs`
// as an array of its own (on the connection's worker thread), in the order read, and the listing
// starts a new one. When no run was handed over, the result is the whole array, newest first.
// Otherwise the runs hold every element, and the result is their order: `null` when they are
// newest first already, or an array that gives, for each place of the list, its element's
// position among the runs' elements, counted from 0. Runs and result are in ASCII, every other
// character as a \u escape (records::append_json_string): they go to a web view. A row that
// cannot be read still fails the whole list: the runs handed over before it are to be dropped.
// `sql` and `runs` must outlive the task.
runtime::Task<tl::expected<std::string, std::string>> fetch_snippets_json_newest_first(
    const DatabasePool& pool, std::string_view sql, std::size_t run_size, const ListRuns& runs);

}  // namespace quillnest::db
