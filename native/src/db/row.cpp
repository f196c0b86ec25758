/*
 * Decodes columns into text or integers for two kinds of row, one over a fetched result set and
 * one over a statement that is still stepping. Both find the column by name, reduce its value to
 * one common form and pass that to the same two decoding functions, so a wrong type gives the same
 * error text from either. A fetched row hands out owned strings, a stepping row views. The
 * stepping row also carries a search position and a lookup count from one read to the next, so the
 * order of reads matters there.
 */
#include "db/row.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <optional>
#include <utility>

#include "records/failure.h"
#include "records/utf8.h"

namespace quillnest::db {
namespace {

using Error = tl::unexpected<std::string>;

// SQLite's names of the storage classes, in the order of Value's alternatives.
enum Storage { kNull, kInteger, kReal, kText, kBlob };
// Indexed by Storage, so the two lists must change together.
constexpr std::string_view kStorageClass[] = {"NULL", "INTEGER", "REAL", "TEXT", "BLOB"};

// One stored value as both kinds of row see it; a text is a view.
struct Stored {
  Storage storage;
  std::int64_t integer = 0;
  std::string_view text;
};

std::string decoding_error(std::string_view column, std::string_view reason) {
  return fmt::format("error occurred while decoding column \"{}\": {}", column, reason);
}

std::string no_column(std::string_view column) {
  return fmt::format("no column found for name: {}", column);
}

// Gives the byte offset of the first malformed sequence, or nothing when the whole text is valid.
// For the bytes 'a', 'b', 0xFF it gives 2.
std::optional<std::size_t> first_invalid_utf8(std::string_view text) {
  std::size_t i = 0;
  while ((i = records::skip_ascii(text, i)) < text.size()) {
    const records::Utf8Step step = records::next_utf8(text, i);
    if (!step.valid) return i;
    i += step.length;
  }
  return std::nullopt;
}

// NULL is answered before the type test, so it is an empty optional and not a mismatch. Without
// `check` only the UTF-8 scan is dropped; a wrong storage class still fails.
tl::expected<std::optional<std::string_view>, std::string> read_optional_text(
    std::string_view column, const Stored& value, bool check = true) {
  if (value.storage == kNull) return std::nullopt;
  if (value.storage != kText) {
    return Error(decoding_error(column, fmt::format("mismatched types; wanted TEXT, found {}",
                                                    kStorageClass[value.storage])));
  }
  if (const auto bad = check ? first_invalid_utf8(value.text) : std::nullopt) {
    return Error(decoding_error(column, fmt::format("invalid UTF-8 sequence at byte {}", *bad)));
  }
  return value.text;
}

// Nothing is converted: a REAL 3.0 or a TEXT "3" is a mismatch, not 3.
tl::expected<std::optional<std::int64_t>, std::string> read_optional_integer(
    std::string_view column, const Stored& value) {
  if (value.storage == kNull) return std::nullopt;
  if (value.storage != kInteger) {
    return Error(decoding_error(column, fmt::format("mismatched types; wanted INTEGER, found {}",
                                                    kStorageClass[value.storage])));
  }
  return value.integer;
}

Stored stored(const Value& value) {
  // The cast holds only while Storage follows Value's alternatives: a std::string has index 3,
  // which is kText.
  Stored out{static_cast<Storage>(value.index()), 0, {}};
  if (const auto* integer = std::get_if<std::int64_t>(&value)) out.integer = *integer;
  if (const auto* text = std::get_if<std::string>(&value)) out.text = *text;
  return out;
}

Stored stored(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return {kInteger, sqlite3_column_int64(statement, column), {}};
    case SQLITE_FLOAT:
      return {kReal, 0, {}};
    case SQLITE_TEXT: {
      // The text is asked for before its length, because sqlite3_column_text may convert the value
      // and sqlite3_column_bytes must count the converted bytes. A null pointer becomes an empty
      // view.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      const auto length = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
      return {kText, 0, text ? std::string_view(text, length) : std::string_view()};
    }
    case SQLITE_BLOB:
      return {kBlob, 0, {}};
    default:
      return {kNull, 0, {}};
  }
}

}  // namespace

// With duplicate column names the first one wins. The pointer refers into the set, and index_ is
// not checked against the number of rows.
tl::expected<const Value*, std::string> Row::find(std::string_view column) const {
  const auto& names = set_->columns;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == column) return &set_->rows[index_][i];
  }
  return Error(no_column(column));
}

tl::expected<std::optional<std::string>, std::string> Row::optional_text(
    std::string_view column) const {
  auto value = find(column);
  if (!value) return failure(std::move(value));
  auto text = read_optional_text(column, stored(**value));
  if (!text) return failure(std::move(text));
  if (!*text) return std::nullopt;
  // The cast is sound because owner_ is set only from a set passed in as writable. Decoding has
  // already succeeded here, so a failed read leaves the stored text in place.
  if (owner_ != nullptr) {  // our own set: the text moves out
    return std::move(const_cast<std::string&>(std::get<std::string>(**value)));
  }
  return std::string(**text);
}

tl::expected<std::string, std::string> Row::text(std::string_view column) const {
  return optional_text(column).map(
      [](std::optional<std::string> text) { return text ? std::move(*text) : std::string(); });
}

tl::expected<std::optional<std::int64_t>, std::string> Row::optional_integer(
    std::string_view column) const {
  auto value = find(column);
  if (!value) return failure(std::move(value));
  return read_optional_integer(column, stored(**value));
}

tl::expected<std::int64_t, std::string> Row::integer(std::string_view column) const {
  return optional_integer(column).map(
      [](std::optional<std::int64_t> integer) { return integer.value_or(0); });
}

tl::expected<int, std::string> StepRow::find(std::string_view column) const {
  // A planned lookup ignores `column`: with the plan {2, 0} the first two reads take columns 2 and
  // 0 whatever names they give, and the third searches by name.
  if (plan_ != nullptr && lookups_ < plan_->size()) return (*plan_)[lookups_++];
  return find_by_name(column);
}

tl::expected<int, std::string> StepRow::find_by_name(std::string_view column) const {
  const std::size_t count = columns_.size();
  for (std::size_t k = 0; k < count; ++k) {
    // The search starts after the last hit and wraps round. With id, name, created_at and a hit on
    // name, next_ is 2: created_at matches at once, while id is found at (2 + 1) % 3 = 0. No
    // columns means no pass, so no division by zero.
    const std::size_t i = (next_ + k) % count;
    if (columns_[i] == column) {
      next_ = i + 1;
      if (plan_ != nullptr) {
        plan_->push_back(static_cast<int>(i));
        // Counts the entry just added, so that the next lookup does not read it back from the
        // plan.
        ++lookups_;
      }
      return static_cast<int>(i);
    }
  }
  return Error(no_column(column));
}

tl::expected<std::optional<std::string_view>, std::string> StepRow::optional_text(
    std::string_view column) const {
  auto index = find(column);
  if (!index) return failure(std::move(index));
  return read_optional_text(column, stored(statement_, *index), check_texts_);
}

// NULL and an empty text look the same here; optional_text tells them apart.
tl::expected<std::string_view, std::string> StepRow::text(std::string_view column) const {
  return optional_text(column).map(
      [](std::optional<std::string_view> text) { return text.value_or(std::string_view()); });
}

tl::expected<std::optional<std::int64_t>, std::string> StepRow::optional_integer(
    std::string_view column) const {
  auto index = find(column);
  if (!index) return failure(std::move(index));
  return read_optional_integer(column, stored(statement_, *index));
}

tl::expected<std::int64_t, std::string> StepRow::integer(std::string_view column) const {
  return optional_integer(column).map(
      [](std::optional<std::int64_t> integer) { return integer.value_or(0); });
}

}  // namespace quillnest::db
