#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <utility>

namespace quillnest::db {

// Reads the columns of one row (a Row or a StepRow) into fields until the first failure, which
// it keeps; the columns after it are not read, so the failure reported is the first in reading
// order. The row must outlive the reader.
template <class RowType>
class ColumnReader {
 public:
  explicit ColumnReader(const RowType& row) : row_(row) {}

  template <class Field>
  void text(const char* column, Field& field) {
    read(&RowType::text, column, field);
  }
  template <class Field>
  void optional_text(const char* column, Field& field) {
    read(&RowType::optional_text, column, field);
  }
  void integer(const char* column, std::int64_t& field) { read(&RowType::integer, column, field); }
  void optional_integer(const char* column, std::optional<std::int64_t>& field) {
    read(&RowType::optional_integer, column, field);
  }
  void flag(const char* column, bool& field) {
    std::int64_t value = 0;
    integer(column, value);
    field = value != 0;
  }

  // The first failure, if any.
  std::optional<std::string>& error() { return error_; }

  // The record, or the first failure.
  template <class Record>
  tl::expected<Record, std::string> finish(Record&& record) {
    if (error_) return tl::unexpected(std::move(*error_));
    return std::move(record);
  }

 private:
  template <class T, class Field>
  void read(tl::expected<T, std::string> (RowType::*get)(std::string_view) const,
            const char* column, Field& field) {
    if (error_) return;
    auto value = (row_.*get)(column);
    if (value) {
      field = std::move(*value);
    } else {
      error_ = std::move(value.error());
    }
  }

  const RowType& row_;
  std::optional<std::string> error_;
};

// Reads a snippet's columns, in the declared order of Snippet, into a Snippet or a SnippetView
// (their fields have the same names): fetched and stepping rows are read alike.
template <class RowType, class SnippetFields>
void read_snippet_columns(ColumnReader<RowType>& read, SnippetFields& s) {
  read.text("id", s.id);
  read.text("content", s.content);
  read.text("tags", s.tags);
  read.optional_text("folder_id", s.folder_id);
  read.flag("is_pinned", s.is_pinned);
  read.flag("is_favorite", s.is_favorite);
  read.flag("is_todo", s.is_todo);
  read.flag("is_done", s.is_done);
  read.flag("is_archived", s.is_archived);
  read.optional_integer("archived_at", s.archived_at);
  read.optional_integer("deleted_at", s.deleted_at);
  read.integer("created_at", s.created_at);
  read.integer("updated_at", s.updated_at);
}

}  // namespace quillnest::db
