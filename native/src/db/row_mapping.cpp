/*
 * Builds snippet, folder and tag records from result rows. Each mapper wraps its row in a
 * ColumnReader, reads the columns into a fresh record and returns what the reader's finish gives.
 * The collectors run a mapper over a whole fetched set, while the snippet view is made from one
 * stepping row.
 */
#include "db/row_mapping.h"

#include <utility>

#include "db/column_reader.h"

namespace quillnest::db {

using records::Folder;
using records::Snippet;
using records::Tag;
namespace {

using Error = tl::unexpected<std::string>;

// Stops at the first row that fails and drops the records made so far; an empty set gives an empty
// list.
template <class Record, class Map>
tl::expected<std::vector<Record>, std::string> collect(ResultSet&& rows, Map map) {
  ResultSet set = std::move(rows);  // released whatever the outcome
  std::vector<Record> records;
  records.reserve(set.rows.size());
  for (std::size_t i = 0; i < set.rows.size(); ++i) {
    // The texts move into the records: copying them costs more than the rest of the mapping.
    auto record = map(Row::consuming(set, i));
    if (!record) return Error(std::move(record.error()));
    records.push_back(std::move(*record));
  }
  return records;
}

}  // namespace

tl::expected<Snippet, std::string> map_snippet_row(const Row& row) {
  Snippet s;
  ColumnReader<Row> read(row);
  read_snippet_columns(read, s);
  return read.finish(std::move(s));
}

// Shares read_snippet_columns with map_snippet_row, so a column changed there changes for both.
tl::expected<records::SnippetView, std::string> map_snippet_view(const StepRow& row) {
  records::SnippetView s;
  ColumnReader<StepRow> read(row);
  read_snippet_columns(read, s);
  return read.finish(std::move(s));
}

// Each text column is read once, as a consuming row needs: a second read would find the text
// already moved out.
tl::expected<Folder, std::string> map_folder_row(const Row& row) {
  Folder f;
  ColumnReader<Row> read(row);
  read.text("id", f.id);
  read.text("name", f.name);
  read.integer("created_at", f.created_at);
  return read.finish(std::move(f));
}

tl::expected<Tag, std::string> map_tag_row(const Row& row) {
  Tag t;
  ColumnReader<Row> read(row);
  read.text("name", t.name);
  read.integer("created_at", t.created_at);
  return read.finish(std::move(t));
}

tl::expected<std::vector<Snippet>, std::string> collect_snippet_rows(ResultSet&& rows) {
  return collect<Snippet>(std::move(rows), map_snippet_row);
}

tl::expected<std::vector<Folder>, std::string> collect_folder_rows(ResultSet&& rows) {
  return collect<Folder>(std::move(rows), map_folder_row);
}

tl::expected<std::vector<Tag>, std::string> collect_tag_rows(ResultSet&& rows) {
  return collect<Tag>(std::move(rows), map_tag_row);
}

}  // namespace quillnest::db
