#include "records/serialize.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

#include "records/utf8.h"

namespace quillnest::records {
namespace {

// Room for one record's keys, punctuation and numbers, beyond its texts.
constexpr std::size_t kFolderOverhead = 64;
constexpr std::size_t kTagOverhead = 48;

// Bytes that leave a run of plain ASCII: controls, the quote, the backslash, non-ASCII.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> special{};
  for (std::size_t b = 0; b < 256; ++b) special[b] = b < 0x20 || b == '"' || b == '\\' || b >= 0x80;
  return special;
}();

// The offset of the first byte at or after `at` that kSpecial marks, or text.size(); eight bytes
// at a time while none of them is one, as most of a note is plain.
std::size_t skip_plain(std::string_view text, std::size_t at) {
  // Whether some byte of `word` is below `bound` (at most 0x80), or equal to `byte`.
  const auto below = [](std::uint64_t word, std::uint64_t bound) {
    return (word - kEveryByte * bound) & ~word & kHighBits;
  };
  const auto holds = [&below](std::uint64_t word, unsigned char byte) {
    return below(word ^ (kEveryByte * byte), 1);
  };
  for (; at + 8 <= text.size(); at += 8) {
    const std::uint64_t word = load_word(text, at);
    if ((word & kHighBits) | below(word, 0x20) | holds(word, '"') | holds(word, '\\')) break;
  }
  while (at < text.size() && !kSpecial[static_cast<unsigned char>(text[at])]) ++at;
  return at;
}

// The pointer writers below write into room their caller has made (snippet_fields_room), so
// that the listing's hot loop checks the room once a row instead of at every byte it writes.
char* write_unit_escape(char* at, std::uint32_t unit) {
  constexpr char kHex[] = "0123456789abcdef";
  at[0] = '\\';
  at[1] = 'u';
  at[2] = kHex[unit >> 12];
  at[3] = kHex[(unit >> 8) & 0xF];
  at[4] = kHex[(unit >> 4) & 0xF];
  at[5] = kHex[unit & 0xF];
  return at + 6;
}

char* write_pair(char* at, char first, char second) {
  at[0] = first;
  at[1] = second;
  return at + 2;
}

char* write_escape(char* at, unsigned char byte) {
  switch (byte) {
    case '"':
      return write_pair(at, '\\', '"');
    case '\\':
      return write_pair(at, '\\', '\\');
    case '\b':
      return write_pair(at, '\\', 'b');
    case '\t':
      return write_pair(at, '\\', 't');
    case '\n':
      return write_pair(at, '\\', 'n');
    case '\f':
      return write_pair(at, '\\', 'f');
    case '\r':
      return write_pair(at, '\\', 'r');
    default:
      return write_unit_escape(at, byte);
  }
}

void append_escape(std::string& out, unsigned char byte) {
  char escape[6];
  out.append(escape, write_escape(escape, byte));
}

// A well-formed sequence of 2 to 4 bytes as one \u escape, or a pair of them above U+FFFF.
char* write_code_point_escape(char* at, const char* sequence, std::size_t length) {
  std::uint32_t point = static_cast<unsigned char>(sequence[0]) & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    point = (point << 6) | (static_cast<unsigned char>(sequence[k]) & 0x3F);
  }
  if (point < 0x10000) return write_unit_escape(at, point);
  point -= 0x10000;
  at = write_unit_escape(at, 0xD800 + (point >> 10));
  return write_unit_escape(at, 0xDC00 + (point & 0x3FF));
}

char* write_bytes(char* at, const char* bytes, std::size_t length) {
  if (length > 0) std::memcpy(at, bytes, length);  // an empty view may have no data at all
  return at + length;
}

// A JSON string with every non-ASCII character as a \u escape (a pair above U+FFFF), as a web
// view carries such text fastest, into room for ascii_string_room(text.size()) bytes; nullptr
// (after writing some) for text that is not UTF-8.
char* write_ascii_json_string(char* at, std::string_view text) {
  *at++ = '"';
  std::size_t run = 0;  // start of the plain bytes not yet copied
  std::size_t i = 0;
  while ((i = skip_plain(text, i)) < text.size()) {
    at = write_bytes(at, text.data() + run, i - run);
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      const Utf8Step step = next_utf8(text, i);
      if (!step.valid) return nullptr;
      at = write_code_point_escape(at, text.data() + i, step.length);
      i += step.length;
    } else {
      at = write_escape(at, byte);
      ++i;
    }
    run = i;
  }
  at = write_bytes(at, text.data() + run, text.size() - run);
  *at++ = '"';
  return at;
}

// Every byte takes at most six in the ASCII form: a control as \u00XX; a sequence takes at most
// three a byte (a \u escape, a pair for four bytes).
constexpr std::size_t ascii_string_room(std::size_t length) { return 2 + 6 * length; }

template <class Integer>
char* write_integer(char* at, Integer value) {
  return std::to_chars(at, at + 20, value).ptr;  // 20 characters hold every 64-bit value
}

char* write_optional(char* at, const std::optional<std::int64_t>& value) {
  return value ? write_integer(at, *value) : write_bytes(at, "null", 4);
}

template <class Integer>
void append_integer(std::string& out, Integer value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void append_bool(std::string& out, bool value) { out.append(value ? "true" : "false"); }

void append_optional(std::string& out, const std::optional<std::string_view>& text) {
  if (text) {
    append_json_string(out, *text);
  } else {
    out.append("null");
  }
}

void append_optional(std::string& out, const std::optional<std::int64_t>& value) {
  if (value) {
    append_integer(out, *value);
  } else {
    out.append("null");
  }
}

std::size_t text_size(const Snippet& s) {
  return s.id.size() + s.content.size() + s.tags.size() + (s.folder_id ? s.folder_id->size() : 0);
}
std::size_t text_size(const Folder& f) { return f.id.size() + f.name.size(); }
std::size_t text_size(const Tag& t) { return t.name.size(); }

template <class Record, class WriteOne>
std::string serialize_list(const std::vector<Record>& records, std::size_t overhead,
                           WriteOne write_one) {
  std::string out;
  std::size_t size = 2;
  for (const Record& record : records) size += overhead + text_size(record);
  out.reserve(size);
  out.push_back('[');
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i > 0) out.push_back(',');
    write_one(out, records[i]);
  }
  out.push_back(']');
  return out;
}

// The snippet's values in field order, each after its key: the object form. The fields form
// has a writer of its own, made for speed (write_snippet_field_values); a test holds them to the
// same values.
void append_snippet_values(std::string& out, const SnippetView& s) {
  std::size_t field = 0;
  const auto next = [&out, &field] {
    if (field > 0) out.push_back(',');
    out.push_back('"');
    out.append(kSnippetFields[field]);
    out.append("\":");
    ++field;
  };
  next();
  append_json_string(out, s.id);
  next();
  append_json_string(out, s.content);
  next();
  append_json_string(out, s.tags);
  next();
  append_optional(out, s.folder_id);
  for (const bool flag : {s.is_pinned, s.is_favorite, s.is_todo, s.is_done, s.is_archived}) {
    next();
    append_bool(out, flag);
  }
  next();
  append_optional(out, s.archived_at);
  next();
  append_optional(out, s.deleted_at);
  next();
  append_integer(out, s.created_at);
  next();
  append_integer(out, s.updated_at);
}

}  // namespace

void append_code_point_escape(std::string& out, std::string_view sequence) {
  char escape[12];
  out.append(escape, write_code_point_escape(escape, sequence.data(), sequence.size()));
}

void append_json_string(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t run = 0;  // start of the plain bytes not yet copied
  std::size_t i = 0;
  while ((i = skip_plain(text, i)) < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      const Utf8Step step = next_utf8(text, i);
      if (step.valid) {
        i += step.length;
        continue;
      }
      // Text that is not UTF-8 (a file path, say) is still written, with U+FFFD in its place.
      out.append(text.data() + run, i - run);
      out.append("\xEF\xBF\xBD");
      i += step.length;
      run = i;
      continue;
    }
    out.append(text.data() + run, i - run);
    append_escape(out, byte);
    run = ++i;
  }
  out.append(text.data() + run, text.size() - run);
  out.push_back('"');
}

void append_snippet_json(std::string& out, const SnippetView& s) {
  out.push_back('{');
  append_snippet_values(out, s);
  out.push_back('}');
}

std::size_t snippet_fields_room(const SnippetView& s) {
  // Beside the texts: a comma before them (and a byte to spare), 12 commas between them, five
  // booleans, four numbers (or nulls) and a null.
  constexpr std::size_t kFixed = 2 + 12 + 5 * 5 + 4 * 20 + 4;
  return kFixed + ascii_string_room(s.id.size()) + ascii_string_room(s.content.size()) +
         ascii_string_room(s.tags.size()) +
         ascii_string_room(s.folder_id ? s.folder_id->size() : 0);
}

char* write_snippet_field_values(char* at, const SnippetView& s) {
  for (const std::string_view text : {s.id, s.content, s.tags}) {
    at = write_ascii_json_string(at, text);
    if (at == nullptr) return nullptr;
    *at++ = ',';
  }
  at = s.folder_id ? write_ascii_json_string(at, *s.folder_id) : write_bytes(at, "null", 4);
  if (at == nullptr) return nullptr;
  for (const bool flag : {s.is_pinned, s.is_favorite, s.is_todo, s.is_done, s.is_archived}) {
    at = flag ? write_bytes(at, ",true", 5) : write_bytes(at, ",false", 6);
  }
  *at++ = ',';
  at = write_optional(at, s.archived_at);
  *at++ = ',';
  at = write_optional(at, s.deleted_at);
  *at++ = ',';
  at = write_integer(at, s.created_at);
  *at++ = ',';
  return write_integer(at, s.updated_at);
}

std::string serialize_snippets(const std::vector<Snippet>& snippets) {
  return serialize_list(snippets, kSnippetJsonOverhead, [](std::string& out, const Snippet& s) {
    append_snippet_json(
        out, {s.id, s.content, s.tags,
              s.folder_id ? std::optional<std::string_view>(*s.folder_id) : std::nullopt,
              s.is_pinned, s.is_favorite, s.is_todo, s.is_done, s.is_archived, s.archived_at,
              s.deleted_at, s.created_at, s.updated_at});
  });
}

std::string serialize_folders(const std::vector<Folder>& folders) {
  return serialize_list(folders, kFolderOverhead, [](std::string& out, const Folder& f) {
    out.append("{\"id\":");
    append_json_string(out, f.id);
    out.append(",\"name\":");
    append_json_string(out, f.name);
    out.append(",\"created_at\":");
    append_integer(out, f.created_at);
    out.push_back('}');
  });
}

std::string serialize_tags(const std::vector<Tag>& tags) {
  return serialize_list(tags, kTagOverhead, [](std::string& out, const Tag& t) {
    out.append("{\"name\":");
    append_json_string(out, t.name);
    out.append(",\"created_at\":");
    append_integer(out, t.created_at);
    out.push_back('}');
  });
}

std::string serialize_export_result(const ExportResult& result) {
  std::string out;
  out.reserve(160 + 2 * result.file_path.size());
  out.append("{\"file_path\":");
  append_json_string(out, result.file_path);
  out.append(",\"file_name\":");
  append_json_string(out, result.file_name);
  out.append(",\"bytes\":");
  append_integer(out, result.bytes);
  out.append(",\"snippet_count\":");
  append_integer(out, result.snippet_count);
  out.append(",\"folder_count\":");
  append_integer(out, result.folder_count);
  out.append(",\"exported_at\":");
  append_integer(out, result.exported_at);
  out.push_back('}');
  return out;
}

}  // namespace quillnest::records
