#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <variant>
#include <vector>

namespace quillnest::records {

struct JsonValue;
using JsonArray = std::vector<JsonValue>;
// Members in ascending byte order of their names; a repeated name keeps its last value.
using JsonObject = std::map<std::string, JsonValue, std::less<>>;

// A parsed JSON value that keeps what the argument readers must tell apart: integers that fit
// i64, non-negative integers above i64 that fit u64, and everything else numeric as floating
// point ("-0", "1.0", "1e3" and integers beyond both ranges are floating point).
struct JsonValue {
  std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string, JsonArray,
               JsonObject>
      value;
};

// Raw binary arguments of a call (the page may send an ArrayBuffer instead of an object).
struct RawBytes {
  std::vector<std::uint8_t> data;
};

// A call's arguments as the shell hands them over.
using Arguments = std::variant<JsonValue, RawBytes>;

// Parses one JSON text (RFC 8259; UTF-8). The error is a short description of the syntax fault.
tl::expected<JsonValue, std::string> parse_json(std::string_view text);

// Compact JSON text of any value, with the escapes of our result writers.
std::string write_json(const JsonValue& value);

// The description of a value inside argument error texts: "null", "boolean `true`",
// "integer `5`", "floating point `1000.0`", "string \"x\"", "sequence", "map".
std::string describe_json_value(const JsonValue& value);

}  // namespace quillnest::records
