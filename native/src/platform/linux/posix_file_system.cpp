#include "platform/linux/posix_file_system.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <system_error>

namespace quillnest::platform::linuxos {
namespace {

tl::unexpected<std::string> os_error(int code) { return tl::unexpected(os_error_text(code)); }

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

std::string dangling_link_text(const std::filesystem::path& link) {
  std::string target(PATH_MAX, '\0');
  const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
  if (length < 0) return fmt::format("{} is a symbolic link to nothing that exists", link.native());
  target.resize(static_cast<std::size_t>(length));
  return fmt::format("{} is a symbolic link to {}, which does not exist", link.native(), target);
}

}  // namespace

std::string os_error_text(int code) {
  return fmt::format("{} (os error {})", std::system_category().message(code), code);
}

tl::expected<void, std::string> PosixFileSystem::create_directory_all(
    const std::filesystem::path& dir) const {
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
  if (::stat(dir.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return {};
    return os_error(code);
  }
  const int stat_code = errno;
  if (code != EEXIST) return os_error(code);
  // A symbolic link stands in the name but leads nowhere: "File exists" would tell the user
  // the opposite of what is wrong. Its target is not made: it may lie on a disk that is not
  // mounted, and a folder made there would hide that disk's own. The link is looked at without
  // a trailing slash, which would follow it.
  std::filesystem::path link = dir;
  while (!link.has_filename() && link.has_relative_path()) link = link.parent_path();
  if (stat_code == ENOENT && ::lstat(link.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    return tl::unexpected(dangling_link_text(link));
  }
  return os_error(stat_code);
}

tl::expected<void, std::string> PosixFileSystem::write_file_whole(const std::filesystem::path& path,
                                                                  std::string_view bytes) const {
  // A name of its own per write, so two writes of one path in the same instant cannot
  // interleave their bytes in one hidden file.
  static std::atomic<unsigned> next_id{0};
  std::filesystem::path temporary;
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

}  // namespace quillnest::platform::linuxos
