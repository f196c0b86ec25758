#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/folder.h"
#include "records/snippet.h"

namespace quillnest::html_export {

// The whole standalone page: a hero with title, description and six statistics (time of
// rendering, notes, folders, archived, favorites, todos), then one card per snippet in list
// order, with the style sheet and the date script inline. Labels follow the export language of
// `language`, which also goes, escaped, into the `lang` attribute. Reads the system clock once.
std::string render_export_page(const std::vector<records::Snippet>& snippets,
                               const std::vector<records::Folder>& folders,
                               std::string_view language);

}  // namespace quillnest::html_export
