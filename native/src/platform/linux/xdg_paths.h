#pragma once

#include "identity.h"
#include "platform/paths.h"

namespace quillnest::platform::linuxos {

// XDG base directories, read from the environment at every call (GLib caches its own answers
// per process, which would hide a changed environment from tests).
class XdgPaths final : public PathService {
 public:
  // $XDG_DATA_HOME (or $HOME/.local/share) + "/com.quillnest.app".
  tl::expected<std::filesystem::path, std::string> app_data_dir() const override;

  // The XDG user-dirs Download folder, re-read at every call; nothing when user-dirs.dirs names
  // none, or turns it off by naming $HOME itself.
  std::optional<std::filesystem::path> downloads_dir() const override;
};

// $XDG_CACHE_HOME (or $HOME/.cache) + "/com.quillnest.app", or nothing without a home.
std::optional<std::filesystem::path> app_cache_dir();

}  // namespace quillnest::platform::linuxos
