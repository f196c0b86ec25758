#include "db/row.h"

#include <fmt/format.h>

#include <optional>
#include <utility>

#include "records/utf8.h"

namespace quillnest::db {
namespace {

using Error = tl::unexpected<std::string>;

// SQLite's names of the storage classes, in the order of Value's alternatives.
constexpr std::string_view kStorageClass[] = {"NULL", "INTEGER", "REAL", "TEXT", "BLOB"};

std::string decoding_error(std::string_view column, std::string_view reason) {
  return fmt::format("error occurred while decoding column \"{}\": {}", column, reason);
}

std::string mismatch(std::string_view column, std::string_view wanted, const Value& found) {
  return decoding_error(column, fmt::format("mismatched types; wanted {}, found {}", wanted,
                                            kStorageClass[found.index()]));
}

std::optional<std::size_t> first_invalid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const records::Utf8Step step = records::next_utf8(text, i);
    if (!step.valid) return i;
    i += step.length;
  }
  return std::nullopt;
}

}  // namespace

tl::expected<const Value*, std::string> Row::find(std::string_view column) const {
  const auto& names = set_->columns;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == column) return &set_->rows[index_][i];
  }
  return Error(fmt::format("no column found for name: {}", column));
}

tl::expected<std::optional<std::string>, std::string> Row::optional_text(
    std::string_view column) const {
  const auto value = find(column);
  if (!value) return Error(value.error());
  if (std::holds_alternative<std::monostate>(**value)) return std::nullopt;
  const auto* text = std::get_if<std::string>(*value);
  if (text == nullptr) return Error(mismatch(column, "TEXT", **value));
  if (const auto bad = first_invalid_utf8(*text)) {
    return Error(decoding_error(column, fmt::format("invalid UTF-8 sequence at byte {}", *bad)));
  }
  if (owner_ != nullptr) return std::move(const_cast<std::string&>(*text));  // our own set
  return *text;
}

tl::expected<std::string, std::string> Row::text(std::string_view column) const {
  return optional_text(column).map(
      [](std::optional<std::string> text) { return text ? std::move(*text) : std::string(); });
}

tl::expected<std::optional<std::int64_t>, std::string> Row::optional_integer(
    std::string_view column) const {
  const auto value = find(column);
  if (!value) return Error(value.error());
  if (std::holds_alternative<std::monostate>(**value)) return std::nullopt;
  if (const auto* integer = std::get_if<std::int64_t>(*value)) return *integer;
  return Error(mismatch(column, "INTEGER", **value));
}

tl::expected<std::int64_t, std::string> Row::integer(std::string_view column) const {
  return optional_integer(column).map(
      [](std::optional<std::int64_t> integer) { return integer.value_or(0); });
}

}  // namespace quillnest::db
