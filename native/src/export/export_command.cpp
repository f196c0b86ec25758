#include "export/export_command.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <utility>

#include "export/export_page.h"
#include "export/wall_clock.h"
#include "platform/linux/directories.h"
#include "records/row_mapping.h"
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

tl::unexpected<std::string> os_error(int code) {
  return tl::unexpected(platform::linuxos::os_error_text(code));
}

// Writes all of `bytes` to the open file `fd`.
tl::expected<void, std::string> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    if (written == 0) return tl::unexpected(std::string("failed to write whole buffer"));
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// Puts `bytes` at `path`, replacing a file of that name. The page goes to a hidden file beside
// it that is then renamed over `path`, so two exports in the same second cannot interleave
// their bytes in one file and a failed write leaves no partial page behind.
tl::expected<void, std::string> replace_file(const fs::path& path, std::string_view bytes) {
  static std::atomic<unsigned> next_id{0};
  fs::path temporary;
  int fd = -1;
  while (fd < 0) {
    temporary = path.parent_path() /
                fmt::format(".{}.{}-{}.tmp", path.filename().native(), ::getpid(), next_id++);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return os_error(errno);
  }
  auto written = write_all(fd, bytes);
  if (::close(fd) != 0 && written) written = os_error(errno);
  if (written && ::rename(temporary.c_str(), path.c_str()) != 0) written = os_error(errno);
  if (!written) ::unlink(temporary.c_str());
  return written;
}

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
  if (!data) return tl::unexpected(std::move(data).error());
  return *data / "exports";
}

}  // namespace

runtime::Task<tl::expected<records::ExportResult, std::string>> export_notes_as_html(
    const platform::App& app, const db::DatabasePool& pool, std::string_view language) {
  auto snippet_rows = co_await pool.fetch_all(kSnippetStatement);
  if (!snippet_rows) co_return tl::unexpected(std::move(snippet_rows).error());
  auto snippets = records::collect_snippet_rows(*std::move(snippet_rows));
  if (!snippets) co_return tl::unexpected(std::move(snippets).error());

  auto folder_rows = co_await pool.fetch_all(kFolderStatement);
  if (!folder_rows) co_return tl::unexpected(std::move(folder_rows).error());
  auto folders = records::collect_folder_rows(*std::move(folder_rows));
  if (!folders) co_return tl::unexpected(std::move(folders).error());

  records::ExportResult result;
  result.exported_at = unix_milliseconds(std::chrono::system_clock::now());
  const std::string page = render_export_page(*snippets, *folders, language);
  result.file_name =
      fmt::format("quillnest-export-{}.html", unix_seconds(std::chrono::system_clock::now()));

  auto dir = export_directory(app.paths());
  if (!dir) co_return tl::unexpected(std::move(dir).error());
  if (auto made = platform::linuxos::create_directory_all(*dir); !made) {
    co_return tl::unexpected(made.error());
  }
  const fs::path path = *dir / result.file_name;
  if (auto written = replace_file(path, page); !written) {
    co_return tl::unexpected(written.error());
  }

  result.file_path = path_text(path.native());
  result.bytes = page.size();
  result.snippet_count = snippets->size();
  result.folder_count = folders->size();
  co_return result;
}

}  // namespace quillnest::html_export
