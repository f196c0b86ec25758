#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/export_result.h"
#include "records/folder.h"
#include "records/snippet.h"
#include "records/tag.h"

namespace quillnest::records {

// Compact JSON result forms; keys in declared field order, absent optionals as null.
std::string serialize_snippets(const std::vector<Snippet>& snippets);
std::string serialize_folders(const std::vector<Folder>& folders);
std::string serialize_tags(const std::vector<Tag>& tags);
std::string serialize_export_result(const ExportResult& result);

// Appends one well-formed UTF-8 sequence of 2 to 4 bytes as a JSON \u escape, or a pair of
// them above U+FFFF.
void append_code_point_escape(std::string& out, std::string_view sequence);

// Appends `text` as a JSON string with the writers' escapes.
void append_json_string(std::string& out, std::string_view text);

// A snippet's fields as views into texts someone else owns, so that a writer can go from stored
// rows to JSON without building records first.
struct SnippetView {
  std::string_view id;
  std::string_view content;
  std::string_view tags;
  std::optional<std::string_view> folder_id;
  bool is_pinned = false;
  bool is_favorite = false;
  bool is_todo = false;
  bool is_done = false;
  bool is_archived = false;
  std::optional<std::int64_t> archived_at;
  std::optional<std::int64_t> deleted_at;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
};

// A snippet's keys, in the order the object form writes them and the fields form holds them.
inline constexpr std::array<std::string_view, 13> kSnippetFields = {
    "id",      "content",     "tags",        "folder_id",  "is_pinned",  "is_favorite", "is_todo",
    "is_done", "is_archived", "archived_at", "deleted_at", "created_at", "updated_at"};

// Appends one snippet object, exactly as serialize_snippets writes each element.
void append_snippet_json(std::string& out, const SnippetView& snippet);

// A snippet's fields form: its values in kSnippetFields order, with every non-ASCII character of
// its texts as a \u escape (a pair above U+FFFF). Many snippets' values, separated by commas, make
// one flat array of kSnippetFields.size() values a snippet, which a web view carries and parses
// faster than the objects it rebuilds from it.
// snippet_fields_room is the most bytes one snippet's values take, a comma before them included;
// write_snippet_field_values writes them into `at`, which has that much room, and returns the end
// of what it wrote, or nullptr (having written some) when a text is not UTF-8. For a writer that
// makes room once for many snippets, and checks the texts on the way rather than before.
std::size_t snippet_fields_room(const SnippetView& snippet);
char* write_snippet_field_values(char* at, const SnippetView& snippet);

// Bytes serialize_snippets writes for one snippet beyond its texts and their escapes: keys,
// punctuation and numbers at most.
inline constexpr std::size_t kSnippetJsonOverhead = 280;

}  // namespace quillnest::records
