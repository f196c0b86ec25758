#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace quillnest::platform {

// The file operations the core needs. Every error is the operating system's own text for the
// step that failed (on Linux "<message> (os error <code>)"), which users see unchanged.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Creates `dir` and every missing parent. An existing directory is success; anything else in
  // the way fails with the system's text for why the directory could not be made, except a
  // symbolic link that leads nowhere, which is named as such (the system would say "File
  // exists") and whose target is not made.
  virtual tl::expected<void, std::string> create_directory_all(
      const std::filesystem::path& dir) const = 0;

  // Puts `bytes` at `path`, creating the file or replacing one of that name, whole: the bytes
  // go to a hidden file beside it that is then renamed over `path`, so a reader never sees part
  // of them and a failed write leaves nothing behind. The directory must exist.
  virtual tl::expected<void, std::string> write_file_whole(const std::filesystem::path& path,
                                                           std::string_view bytes) const = 0;
};

}  // namespace quillnest::platform
