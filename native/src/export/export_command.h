#pragma once

#include <string_view>
#include <tl/expected.hpp>

#include "db/pool.h"
#include "platform/app.h"
#include "records/export_result.h"
#include "runtime/task.h"

namespace quillnest::html_export {

// Renders every snippet not in the recycle bin, with the folders, as one standalone page in the
// language's labels and writes it into Downloads (or "exports" under the data directory).
runtime::Task<tl::expected<records::ExportResult, std::string>> export_notes_as_html(
    const platform::App& app, const db::DatabasePool& pool, std::string_view language);

}  // namespace quillnest::html_export
