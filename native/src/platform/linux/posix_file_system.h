#pragma once

#include "platform/file_system.h"

namespace quillnest::platform::linuxos {

// The system's text of an I/O error: its message, then " (os error <code>)".
std::string os_error_text(int code);

// mkdir, open, write and rename themselves, not std::filesystem, so that every error is the
// system's own errno text.
class PosixFileSystem final : public FileSystem {
 public:
  tl::expected<void, std::string> create_directory_all(
      const std::filesystem::path& dir) const override;
  tl::expected<void, std::string> write_file_whole(const std::filesystem::path& path,
                                                   std::string_view bytes) const override;
};

}  // namespace quillnest::platform::linuxos
