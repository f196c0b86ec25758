#include "platform/linux/directories.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace quillnest::platform::linuxos {

std::string os_error_text(int code) {
  return fmt::format("{} (os error {})", std::system_category().message(code), code);
}

tl::expected<void, std::string> create_directory_all(const std::filesystem::path& dir) {
  // mkdir itself, not std::filesystem, so that the error is the system's own errno text.
  if (dir.empty() || ::mkdir(dir.c_str(), 0777) == 0) return {};
  int code = errno;
  if (code == ENOENT) {
    const std::filesystem::path parent = dir.parent_path();
    if (!parent.empty() && parent != dir) {
      if (auto made = create_directory_all(parent); !made) return made;
    }
    if (::mkdir(dir.c_str(), 0777) == 0) return {};
    code = errno;
  }
  // A directory already there (made meanwhile by another caller, say) is what was asked for.
  struct stat status {};
  if (::stat(dir.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return {};
  return tl::unexpected(os_error_text(code));
}

}  // namespace quillnest::platform::linuxos
