#pragma once

#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "db/row.h"
#include "records/folder.h"
#include "records/serialize.h"
#include "records/snippet.h"
#include "records/tag.h"

namespace quillnest::db {

// Records from result rows, columns found by name; the error is the reading failure's text.
tl::expected<records::Snippet, std::string> map_snippet_row(const Row& row);
tl::expected<records::Folder, std::string> map_folder_row(const Row& row);
tl::expected<records::Tag, std::string> map_tag_row(const Row& row);

// The current row of a stepping statement as a snippet's fields, decoded as map_snippet_row
// decodes a fetched one; its texts are views into the row, valid until the statement steps.
tl::expected<records::SnippetView, std::string> map_snippet_view(const StepRow& row);

// Every row, in result order, or the first failure (never a partial list). Consumes the set.
tl::expected<std::vector<records::Snippet>, std::string> collect_snippet_rows(ResultSet&& rows);
tl::expected<std::vector<records::Folder>, std::string> collect_folder_rows(ResultSet&& rows);
tl::expected<std::vector<records::Tag>, std::string> collect_tag_rows(ResultSet&& rows);

}  // namespace quillnest::db
