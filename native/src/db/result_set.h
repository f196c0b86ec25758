#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace quillnest::db {

struct Blob {
  std::vector<std::uint8_t> bytes;
  friend bool operator==(const Blob&, const Blob&) = default;
};

// One stored value with the storage class SQLite reported for it. TEXT is kept as raw bytes;
// whether it is valid UTF-8 is decided when a column is read.
using Value = std::variant<std::monostate /* NULL */, std::int64_t, double, std::string, Blob>;

// A value bound to ?1, ?2, ... : NULL, a signed 64-bit integer, or TEXT.
using Bind = std::variant<std::monostate, std::int64_t, std::string>;
using Binds = std::vector<Bind>;

// Every row of one query, fetched in full before anyone reads it.
struct ResultSet {
  std::vector<std::string> columns;      // names as the SELECT list gives them
  std::vector<std::vector<Value>> rows;  // each row has columns.size() values
};

}  // namespace quillnest::db
