/*
 * Parses JSON text into a JsonValue tree, writes a tree back as compact text and describes a value
 * for error messages. While parsing, Boost.JSON's basic_parser calls TreeBuilder, which joins
 * split text, keeps open containers on a stack and hands each finished value to the innermost one.
 * Writing and describing both visit the value's variant and share the number formatting, so a
 * number looks the same in either. Strings differ: written JSON uses JSON escapes, descriptions
 * use debug escapes.
 */
#include "records/json_value.h"

#include <fmt/format.h>

#include <boost/json/basic_parser_impl.hpp>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include "records/serialize.h"

namespace quillnest::records {
namespace {

namespace json = boost::json;

// Deeper documents are refused so that nothing built from them (destruction, writing) can
// exhaust the stack; no argument of ours comes anywhere near this.
constexpr std::size_t kMaxDepth = 128;

// Builds the value tree without recursion: open arrays and objects wait on a stack.
class TreeBuilder {
 public:
  // basic_parser requires these limits from its handler; the largest size_t leaves the length of
  // the input as the only bound.
  static constexpr std::size_t max_array_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_object_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_string_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_key_size = static_cast<std::size_t>(-1);

  bool on_document_begin(json::error_code&) { return true; }
  bool on_document_end(json::error_code&) { return true; }

  // The container is built on the stack, not inside its parent, and joins the parent only when it
  // closes.
  bool on_array_begin(json::error_code&) {
    open_.push_back(Open{{}, JsonValue{JsonArray{}}});
    return true;
  }
  bool on_array_end(std::size_t, json::error_code&) { return close(); }
  bool on_object_begin(json::error_code&) {
    open_.push_back(Open{{}, JsonValue{JsonObject{}}});
    return true;
  }
  bool on_object_end(std::size_t, json::error_code&) { return close(); }

  // A string may arrive in several parts; on_string brings the last one. Keys and numbers follow
  // the same pattern, all through text_, so each final callback must leave text_ empty or its
  // content would run into the next token.
  bool on_string_part(json::string_view s, std::size_t, json::error_code&) {
    text_.append(s.data(), s.size());
    return true;
  }
  bool on_string(json::string_view s, std::size_t, json::error_code&) {
    text_.append(s.data(), s.size());
    return add(JsonValue{std::exchange(text_, {})});
  }
  bool on_key_part(json::string_view s, std::size_t, json::error_code&) {
    text_.append(s.data(), s.size());
    return true;
  }
  bool on_key(json::string_view s, std::size_t, json::error_code&) {
    text_.append(s.data(), s.size());
    // The key waits in the innermost open object until add() uses it. A nested container pushes
    // its own entry, so the key survives while that container is being filled.
    open_.back().key = std::exchange(text_, {});
    return true;
  }

  bool on_number_part(json::string_view s, json::error_code&) {
    text_.append(s.data(), s.size());
    return true;
  }
  bool on_int64(std::int64_t i, json::string_view s, json::error_code&) {
    text_.append(s.data(), s.size());
    // "-0" arrives as the integer 0; only its text shows it is minus zero.
    const bool minus_zero = i == 0 && text_.front() == '-';
    text_.clear();
    return minus_zero ? add(JsonValue{-0.0}) : add(JsonValue{i});
  }
  bool on_uint64(std::uint64_t u, json::string_view, json::error_code&) {
    // The value comes ready-made, but earlier number parts may have left digits in text_.
    text_.clear();
    return add(JsonValue{u});
  }
  bool on_double(double approximate, json::string_view s, json::error_code& ec) {
    text_.append(s.data(), s.size());
    // The parser's own conversion may be off in the last digit; read the text exactly.
    double value = 0;
    const auto read = std::from_chars(text_.data(), text_.data() + text_.size(), value);
    if (read.ec == std::errc::result_out_of_range) {
      // from_chars reports overflow and underflow with the same code, so the parser's estimate
      // tells them apart: 1e400 is refused, while 1e-400 becomes 0.0 and -1e-400 becomes -0.0.
      if (std::fabs(approximate) >= 1) {  // too large for a double: no value to stand for it
        ec = json::error::exponent_overflow;
        return false;
      }
      value = text_.front() == '-' ? -0.0 : 0.0;  // underflow reads as zero
    }
    text_.clear();
    return add(JsonValue{value});
  }

  bool on_bool(bool b, json::error_code&) { return add(JsonValue{b}); }
  bool on_null(json::error_code&) { return add(JsonValue{nullptr}); }
  bool on_comment_part(json::string_view, json::error_code&) { return true; }
  bool on_comment(json::string_view, json::error_code&) { return true; }

  // Moves the tree out, so it is meant to be called once, after a successful parse.
  JsonValue take_result() { return std::move(result_); }

 private:
  struct Open {
    std::string key;  // the member name waiting for its value (objects only)
    JsonValue container;
  };

  // The finished container must be off the stack before add() runs, since add() puts the value
  // into whatever is on top. For [[1]], the inner array is popped and then appended to the outer
  // one.
  bool close() {
    JsonValue done = std::move(open_.back().container);
    open_.pop_back();
    return add(std::move(done));
  }

  bool add(JsonValue value) {
    // With nothing open, the value is the document itself: a lone scalar or the outermost
    // container.
    if (open_.empty()) {
      result_ = std::move(value);
      return true;
    }
    Open& top = open_.back();
    if (auto* array = std::get_if<JsonArray>(&top.container.value)) {
      array->push_back(std::move(value));
    } else {
      // A repeated name keeps its last value.
      std::get<JsonObject>(top.container.value)
          .insert_or_assign(std::move(top.key), std::move(value));
    }
    return true;
  }

  std::vector<Open> open_;
  std::string text_;  // pieces of the string, key or number being read
  JsonValue result_;
};

// Shortest round-trip digits, laid out as plain decimals for 1e-5 <= |x| < 1e16 and in
// exponent form (1e16, 1.5e-7) otherwise; a whole number keeps ".0".
void append_double(std::string& out, double value) {
  // The longest shortest-form double has 24 characters, as in -1.7976931348623157e+308, so the
  // buffer is large enough.
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  if (text.front() == '-') {
    out.push_back('-');
    text.remove_prefix(1);
  }
  // The layout below relies on an exponent being there, so `value` must be finite. 1234.5 arrives
  // as "1.2345e+03" and becomes digits "12345" with exponent 3.
  const std::size_t e = text.find('e');
  std::string digits(text.substr(0, e));
  if (digits.size() > 1) digits.erase(1, 1);  // drop the point
  int exponent = 0;
  const std::string_view exponent_text = text.substr(e + 1);
  // from_chars accepts a minus sign but no plus, so a leading "+" is skipped.
  std::from_chars(exponent_text.data() + (exponent_text.front() == '+'),
                  exponent_text.data() + exponent_text.size(), exponent);

  if (value == 0 || (exponent >= -5 && exponent < 16)) {
    if (exponent < 0) {
      out.append("0.");
      // For 0.00015 the digits are "15" and the exponent is -4: three zeros follow the point, then
      // the digits.
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out.append(digits);
    } else {
      // Digits before the point. With exponent 3 that is four: "15" is padded to "1500.0", and
      // "12345" is split into "1234.5".
      const auto whole = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= whole) {
        out.append(digits);
        out.append(whole - digits.size(), '0');
        out.append(".0");
      } else {
        out.append(digits, 0, whole);
        out.push_back('.');
        out.append(digits, whole);
      }
    }
    return;
  }
  out.push_back(digits.front());
  if (digits.size() > 1) {
    out.push_back('.');
    out.append(digits, 1);
  }
  out.push_back('e');
  // Written from the integer, the exponent loses the plus sign and leading zeros: "1e+16" comes
  // out as "1e16" and "1.5e-07" as "1.5e-7".
  out.append(fmt::to_string(exponent));
}

void append_integer(std::string& out, auto value) {
  // Both 64-bit types need at most 20 characters, sign included.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// Quotes, backslashes and every non-printable character escaped, as error texts show strings.
void append_debug_string(std::string& out, std::string_view text) {
  out.push_back('"');
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    char32_t code = byte;
    std::size_t length = 1;
    if (byte >= 0xC0) {  // the parser admits well-formed UTF-8 only
      length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
      // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or
      // four bytes. For C3 A9 the code starts as 3 and the next byte makes it 0xE9.
      code = byte & (0x3F >> (length - 1));
      for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
        code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      }
    }
    switch (code) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      case 0:
        out.append("\\0");
        break;
      default:
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
          out.append(fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(code)));
        } else {
          out.append(text.substr(i, length));
        }
    }
    i += length;
  }
  out.push_back('"');
}

// Recurses once per nesting level; kMaxDepth bounds that for parsed trees, but not for a tree
// built in code. Integers and doubles keep their own forms, so 1 and 1.0 stay distinct in the
// output.
void write_value(std::string& out, const JsonValue& value) {
  std::visit(
      [&out](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
          out.append("null");
        } else if constexpr (std::is_same_v<T, bool>) {
          out.append(v ? "true" : "false");
        } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t>) {
          append_integer(out, v);
        } else if constexpr (std::is_same_v<T, double>) {
          append_double(out, v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          append_json_string(out, v);
        } else if constexpr (std::is_same_v<T, JsonArray>) {
          out.push_back('[');
          for (std::size_t i = 0; i < v.size(); ++i) {
            if (i > 0) out.push_back(',');
            write_value(out, v[i]);
          }
          out.push_back(']');
        } else {
          out.push_back('{');
          bool first = true;
          for (const auto& [name, member] : v) {
            if (!first) out.push_back(',');
            first = false;
            append_json_string(out, name);
            out.push_back(':');
            write_value(out, member);
          }
          out.push_back('}');
        }
      },
      value.value);
}

}  // namespace

tl::expected<JsonValue, std::string> parse_json(std::string_view text) {
  json::parse_options options;
  options.max_depth = kMaxDepth;
  json::basic_parser<TreeBuilder> parser(options);
  json::error_code ec;
  // `false` says that no more input follows, so a document cut off in the middle is an error
  // instead of a wait for the rest.
  const std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
  if (ec) {
    // on_double sets this code for a number too large for a double; it gets a wording of its own.
    if (ec == json::error::exponent_overflow) {
      return tl::make_unexpected(fmt::format("number out of range at byte {}", used));
    }
    return tl::make_unexpected(fmt::format("{} at byte {}", ec.message(), used));
  }
  // The parser stops after one complete value without an error, so leftovers must be checked here:
  // "[]]" gives "trailing characters at byte 2".
  if (used != text.size()) {
    return tl::make_unexpected(fmt::format("trailing characters at byte {}", used));
  }
  return parser.handler().take_result();
}

std::string write_json(const JsonValue& value) {
  std::string out;
  write_value(out, value);
  return out;
}

// Scalars are shown with their value, as in integer `5`, but arrays and objects by kind alone,
// which keeps messages short however large the container is. Strings are quoted in full.
std::string describe_json_value(const JsonValue& value) {
  std::string out;
  std::visit(
      [&out](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
          out.append("null");
        } else if constexpr (std::is_same_v<T, bool>) {
          out.append(v ? "boolean `true`" : "boolean `false`");
        } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t>) {
          out.append("integer `");
          append_integer(out, v);
          out.push_back('`');
        } else if constexpr (std::is_same_v<T, double>) {
          out.append("floating point `");
          append_double(out, v);
          out.push_back('`');
        } else if constexpr (std::is_same_v<T, std::string>) {
          out.append("string ");
          append_debug_string(out, v);
        } else if constexpr (std::is_same_v<T, JsonArray>) {
          out.append("sequence");
        } else {
          out.append("map");
        }
      },
      value.value);
  return out;
}

}  // namespace quillnest::records
