#pragma once

#include <string>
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

// Appends `text` as a JSON string with the writers' escapes.
void append_json_string(std::string& out, std::string_view text);

}  // namespace quillnest::records
