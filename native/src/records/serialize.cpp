#include "records/serialize.h"

#include <array>
#include <charconv>
#include <cstdint>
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

void append_unit_escape(std::string& out, std::uint32_t unit) {
  constexpr char kHex[] = "0123456789abcdef";
  const char escape[] = {'\\',
                         'u',
                         kHex[unit >> 12],
                         kHex[(unit >> 8) & 0xF],
                         kHex[(unit >> 4) & 0xF],
                         kHex[unit & 0xF]};
  out.append(escape, sizeof escape);
}

void append_escape(std::string& out, unsigned char byte) {
  switch (byte) {
    case '"':
      out.append("\\\"");
      return;
    case '\\':
      out.append("\\\\");
      return;
    case '\b':
      out.append("\\b");
      return;
    case '\t':
      out.append("\\t");
      return;
    case '\n':
      out.append("\\n");
      return;
    case '\f':
      out.append("\\f");
      return;
    case '\r':
      out.append("\\r");
      return;
    default:
      append_unit_escape(out, byte);
  }
}

template <class Integer>
void append_integer(std::string& out, Integer value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void append_bool(std::string& out, bool value) { out.append(value ? "true" : "false"); }

void append_optional(std::string& out, const std::optional<std::string_view>& text,
                     bool ascii = false) {
  if (text) {
    append_json_string(out, *text, ascii);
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

// The snippet's values in field order, each after its key when `keyed`: the object form and the
// fields form come from one writer, so they cannot disagree.
void append_snippet_values(std::string& out, const SnippetView& s, bool ascii, bool keyed) {
  std::size_t field = 0;
  const auto next = [&out, &field, keyed] {
    if (field > 0) out.push_back(',');
    if (keyed) {
      out.push_back('"');
      out.append(kSnippetFields[field]);
      out.append("\":");
    }
    ++field;
  };
  next();
  append_json_string(out, s.id, ascii);
  next();
  append_json_string(out, s.content, ascii);
  next();
  append_json_string(out, s.tags, ascii);
  next();
  append_optional(out, s.folder_id, ascii);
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
  const auto lead = static_cast<unsigned char>(sequence[0]);
  std::uint32_t point = lead & (0x7F >> sequence.size());
  for (std::size_t k = 1; k < sequence.size(); ++k) {
    point = (point << 6) | (static_cast<unsigned char>(sequence[k]) & 0x3F);
  }
  if (point < 0x10000) {
    append_unit_escape(out, point);
    return;
  }
  point -= 0x10000;
  append_unit_escape(out, 0xD800 + (point >> 10));
  append_unit_escape(out, 0xDC00 + (point & 0x3FF));
}

void append_json_string(std::string& out, std::string_view text, bool ascii) {
  out.push_back('"');
  std::size_t run = 0;  // start of the plain bytes not yet copied
  std::size_t i = 0;
  while ((i = skip_plain(text, i)) < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      const Utf8Step step = next_utf8(text, i);
      if (step.valid && !ascii) {
        i += step.length;
        continue;
      }
      out.append(text.data() + run, i - run);
      if (!step.valid) {
        // Text that is not UTF-8 (a file path, say) is still written, with U+FFFD in its place.
        out.append(ascii ? "\\ufffd" : "\xEF\xBF\xBD");
      } else {
        append_code_point_escape(out, text.substr(i, step.length));
      }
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
  append_snippet_values(out, s, false, true);
  out.push_back('}');
}

void append_snippet_fields(std::string& out, const SnippetView& s) {
  out.push_back('[');
  append_snippet_values(out, s, true, false);
  out.push_back(']');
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
