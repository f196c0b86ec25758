#include "export/export_command.h"

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <utility>

#include "db/row_mapping.h"
#include "export/export_page.h"
#include "export/wall_clock.h"
#include "records/failure.h"
#include "records/utf8.h"

namespace quillnest::html_export {
namespace {

namespace fs = std::filesystem;

// Every snippet outside the recycle bin, archived ones included: live before archived, pinned
// first within each, newest first.
constexpr std::string_view kSnippetStatement = R"(
    SELECT id, content, tags, folder_id,
           is_pinned, is_favorite, is_todo, is_done, is_archived,
           archived_at, deleted_at,
           created_at, updated_at
    FROM snippets
    WHERE deleted_at IS NULL
    ORDER BY is_archived ASC, is_pinned DESC, created_at DESC)";

constexpr std::string_view kFolderStatement =
    "SELECT id, name, created_at FROM folders ORDER BY created_at ASC";

// A path's bytes as UTF-8 text: each maximal ill-formed subsequence becomes U+FFFD, so the
// text always exists even where the file system name is not valid UTF-8.
std::string path_text(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const records::Utf8Step step = records::next_utf8(bytes, at);
    if (step.valid) {
      text.append(bytes, at, step.length);
    } else {
      text += "\xEF\xBF\xBD";
    }
    at += step.length;
  }
  return text;
}

// Downloads when the system names it; otherwise "exports" under the data directory.
tl::expected<fs::path, std::string> export_directory(const platform::PathService& paths) {
  if (std::optional<fs::path> downloads = paths.downloads_dir()) return *std::move(downloads);
  auto data = paths.app_data_dir();
  if (!data) return failure(std::move(data));
  return *data / "exports";
}

}  // namespace

runtime::Task<tl::expected<records::ExportResult, std::string>> export_notes_as_html(
    const platform::App& app, const db::DatabasePool& pool, std::string_view language) {
  auto snippet_rows = co_await pool.fetch_all(kSnippetStatement);
  if (!snippet_rows) co_return failure(std::move(snippet_rows));
  auto snippets = db::collect_snippet_rows(*std::move(snippet_rows));
  if (!snippets) co_return failure(std::move(snippets));

  auto folder_rows = co_await pool.fetch_all(kFolderStatement);
  if (!folder_rows) co_return failure(std::move(folder_rows));
  auto folders = db::collect_folder_rows(*std::move(folder_rows));
  if (!folders) co_return failure(std::move(folders));

  records::ExportResult result;
  result.exported_at = unix_milliseconds(std::chrono::system_clock::now());
  const std::string page = render_export_page(*snippets, *folders, language);
  result.file_name =
      fmt::format("quillnest-export-{}.html", unix_seconds(std::chrono::system_clock::now()));

  auto dir = export_directory(app.paths());
  if (!dir) co_return failure(std::move(dir));
  if (auto made = app.files().create_directory_all(*dir); !made) {
    co_return failure(std::move(made));
  }
  // Written whole, so two exports in the same second cannot interleave their bytes in one file
  // and a failed write leaves no partial page behind.
  const fs::path path = *dir / result.file_name;
  if (auto written = app.files().write_file_whole(path, page); !written) {
    co_return failure(std::move(written));
  }

  result.file_path = path_text(path.native());
  result.bytes = page.size();
  result.snippet_count = snippets->size();
  result.folder_count = folders->size();
  co_return result;
}

}  // namespace quillnest::html_export
