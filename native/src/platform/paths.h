#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <tl/expected.hpp>

namespace quillnest::platform {

// The per-user folders the core writes into.
class PathService {
 public:
  virtual ~PathService() = default;

  // The application's data directory (it may not exist yet), or "unknown path".
  virtual tl::expected<std::filesystem::path, std::string> app_data_dir() const = 0;

  // The user's Downloads folder, or nothing when the system names none.
  virtual std::optional<std::filesystem::path> downloads_dir() const = 0;
};

}  // namespace quillnest::platform
