#pragma once

#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "db/row.h"
#include "records/folder.h"
#include "records/snippet.h"
#include "records/tag.h"

namespace quillnest::records {

// Records from result rows, columns found by name; the error is the reading failure's text.
tl::expected<Snippet, std::string> map_snippet_row(const db::Row& row);
tl::expected<Folder, std::string> map_folder_row(const db::Row& row);
tl::expected<Tag, std::string> map_tag_row(const db::Row& row);

// Every row, in result order, or the first failure (never a partial list). Consumes the set.
tl::expected<std::vector<Snippet>, std::string> collect_snippet_rows(db::ResultSet&& rows);
tl::expected<std::vector<Folder>, std::string> collect_folder_rows(db::ResultSet&& rows);
tl::expected<std::vector<Tag>, std::string> collect_tag_rows(db::ResultSet&& rows);

}  // namespace quillnest::records
