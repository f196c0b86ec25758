#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "commands/call.h"
#include "db/pool.h"
#include "runtime/task.h"

namespace quillnest::commands {

// The snippet listing, the one command whose answer may come in parts: the one place that knows
// what the parts hold and in which order their snippets stand.
//
// Given a sink (PartSink, call.h), the listing hands over its snippets in runs while it still
// reads the rest, so that the caller can carry and parse them meanwhile. Each run is one flat
// JSON array of whole snippets, of about `size` bytes (each but the last at least that): the
// values of each one's fields form, records::kSnippetFields.size() of them, one snippet after
// the other (records::write_snippet_field_values), with no array a snippet for the page to
// parse and let go. The calls come in order, from one thread at a time, before the answer. A
// listing that handed over runs has handed every snippet, not necessarily in the result's
// order, and answers with that order: `null` when the runs' snippets are the result as they
// stand, or an array giving, for each place of the result, the position of its snippet among
// the runs' snippets, counted from 0. One that handed over none answers with the whole result
// (the empty list). An error answer voids the runs handed over. Runs and answer are in ASCII,
// every other character written as a \u escape, so that they go on to a web view as they are.

// What list_snippets reads: every snippet in the list's order for the whole answer, or, for the
// listing in parts, in the table's own order, newest inserted first: close to the list's, and
// with no sort, so the first part goes out as soon as its rows are read. The parts are then put
// in the list's order, rows of one time first inserted first, as SQLite's sort gives them.
inline constexpr std::string_view kListSnippetsSql = R"(
SELECT id, content, tags, folder_id, is_pinned, is_favorite, is_todo, is_done, is_archived,
       archived_at, deleted_at, created_at, updated_at
FROM snippets
ORDER BY updated_at DESC)";
inline constexpr std::string_view kScanSnippetsSql = R"(
SELECT id, content, tags, folder_id, is_pinned, is_favorite, is_todo, is_done, is_archived,
       archived_at, deleted_at, created_at, updated_at
FROM snippets
ORDER BY rowid DESC)";

// Every stored snippet, newest `updated_at` first (rows of one time in the order SQLite's sort
// gives them: first inserted first), as a JSON array in the result form; in runs and their
// order, as above, when `parts` is not empty. `parts` must outlive the task.
runtime::Task<Answer> list_snippets(const db::DatabasePool& pool, const PartSink& parts);

// The JSON result form of every snippet `sql` selects, in its order, written straight from the
// stepping rows into one text, sized by an estimate read in the same request (one wait for one
// connection): no rows or records are held in between. The columns are found by name (on the
// first row) and decoded as db::map_snippet_row does; the first row that cannot be read fails
// the whole list with the reading failure's text, and nothing of the list is returned. `sql`
// must outlive the task.
runtime::Task<Answer> write_snippet_list(const db::DatabasePool& pool, std::string_view sql);

// The listing in runs of `parts` (not empty), as above, from the rows `sql` selects newest
// inserted first (the table's own order backwards): no sort in the database, so the first run
// goes as soon as its rows are read. The order answered is updated_at descending, rows of one
// time in the reverse of the order read, which makes them first inserted first, as SQLite's
// sort gives them. Every row goes to `parts` on the connection's worker thread, in the order
// read; each run as soon as the text written reaches the size, the rest after the last row. A
// row that cannot be read still fails the whole list, after runs may have gone. `sql` and
// `parts` must outlive the task.
runtime::Task<Answer> write_snippet_list_in_parts(const db::DatabasePool& pool,
                                                  std::string_view sql, const PartSink& parts);

}  // namespace quillnest::commands
