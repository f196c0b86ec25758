#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "records/folder.h"
#include "records/snippet.h"

namespace quillnest::html_export {

// Folder id -> folder name, ids compared byte for byte. Built once per page, then only read.
using FolderNameMap = std::unordered_map<std::string, std::string>;

// Every folder of `folders`; of folders sharing an id, the last one's name wins.
FolderNameMap build_folder_name_map(const std::vector<records::Folder>& folders);

// The card of one snippet: its title, folder name (or `no_folder_label` when it has no folder
// the map knows), created/updated times for the page script, status badges, tag chips and its
// escaped text with line feeds as <br />. Begins with a line feed and ends with sixteen spaces,
// so cards joined by line feeds sit indented inside the page's notes section.
std::string render_note_card(const records::Snippet& snippet, const FolderNameMap& folder_names,
                             std::string_view no_folder_label, std::string_view language);

}  // namespace quillnest::html_export
