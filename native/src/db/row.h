#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "db/result_set.h"

struct sqlite3_stmt;

namespace quillnest::db {

// One row of a fetched result, read by column name. Errors are the access layer's texts:
// "no column found for name: <name>" and
// "error occurred while decoding column \"<name>\": <reason>".
// The set must outlive the row.
class Row {
 public:
  Row(const ResultSet& set, std::size_t index) : set_(&set), index_(index) {}

  // A row whose text reads move the text out of `set` instead of copying it, for a reader that
  // consumes the set and reads each column once (a second read of a text gets "").
  static Row consuming(ResultSet& set, std::size_t index) { return Row(set, index, &set); }

  tl::expected<std::string, std::string> text(std::string_view column) const;  // NULL -> ""
  tl::expected<std::optional<std::string>, std::string> optional_text(
      std::string_view column) const;
  tl::expected<std::int64_t, std::string> integer(std::string_view column) const;  // NULL -> 0
  tl::expected<std::optional<std::int64_t>, std::string> optional_integer(
      std::string_view column) const;

 private:
  Row(const ResultSet& set, std::size_t index, ResultSet* owner)
      : set_(&set), index_(index), owner_(owner) {}

  tl::expected<const Value*, std::string> find(std::string_view column) const;

  const ResultSet* set_;
  std::size_t index_;
  ResultSet* owner_ = nullptr;  // set only for a consuming row: the same set, writable
};

// Where a reader of stepping rows found each column it looked up, in the order it looked them
// up. One per statement run, for a reader that reads every row alike (the same names in the same
// order): it then looks the names up on the first row only.
using ColumnPlan = std::vector<int>;

// The current row of a statement while it steps (DatabasePool::for_each_row), read by column
// name like Row and with Row's errors, but without copying: a text is a view into SQLite's own
// buffer, valid until the statement steps again.
class StepRow {
 public:
  StepRow(sqlite3_stmt* statement, const std::vector<std::string>& columns)
      : statement_(statement), columns_(columns) {}

  // This row read along `plan`: its k-th lookup takes the plan's k-th column, and a lookup the
  // plan does not reach yet is made by name and added to it. `plan` must outlive the row.
  StepRow planned(ColumnPlan& plan) const {
    StepRow row(statement_, columns_);
    row.plan_ = &plan;
    return row;
  }

  // This row with its texts taken as stored, their UTF-8 not checked: for a reader that checks
  // them itself on its way through them, and reads the row again, checked, for the error.
  StepRow unchecked_texts() const {
    StepRow row = *this;
    row.check_texts_ = false;
    return row;
  }

  tl::expected<std::string_view, std::string> text(std::string_view column) const;  // NULL -> ""
  tl::expected<std::optional<std::string_view>, std::string> optional_text(
      std::string_view column) const;
  tl::expected<std::int64_t, std::string> integer(std::string_view column) const;  // NULL -> 0
  tl::expected<std::optional<std::int64_t>, std::string> optional_integer(
      std::string_view column) const;

 private:
  tl::expected<int, std::string> find(std::string_view column) const;
  tl::expected<int, std::string> find_by_name(std::string_view column) const;  // the plan's miss

  sqlite3_stmt* statement_;
  const std::vector<std::string>& columns_;  // names as the SELECT list gives them
  mutable std::size_t next_ = 0;  // where a lookup starts: readers mostly follow the SELECT list
  ColumnPlan* plan_ = nullptr;
  mutable std::size_t lookups_ = 0;  // made so far, the plan's index of the next one
  bool check_texts_ = true;
};

}  // namespace quillnest::db
