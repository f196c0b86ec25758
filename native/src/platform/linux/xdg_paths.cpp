#include "platform/linux/xdg_paths.h"

#include <gio/gio.h>

#include <cstdlib>

namespace quillnest::platform::linuxos {
namespace {

// An XDG variable counts only when it holds an absolute path; otherwise the default under
// $HOME applies, as the base-directory rules say.
std::optional<std::filesystem::path> xdg_base(const char* variable, const char* home_default) {
  if (const char* value = std::getenv(variable); value && value[0] == '/') {
    return std::filesystem::path(value);
  }
  const char* home = std::getenv("HOME");
  if (!home || home[0] == '\0') return std::nullopt;
  return std::filesystem::path(home) / home_default;
}

}  // namespace

tl::expected<std::filesystem::path, std::string> XdgPaths::app_data_dir() const {
  auto base = xdg_base("XDG_DATA_HOME", ".local/share");
  if (!base) return tl::unexpected(std::string("unknown path"));
  return *base / identity::kAppIdentifier;
}

std::optional<std::filesystem::path> XdgPaths::downloads_dir() const {
  g_reload_user_special_dirs_cache();
  const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (!dir || dir[0] == '\0') return std::nullopt;
  // user-dirs.dirs turns a folder off by pointing it at $HOME itself; that names no Downloads
  // folder, and exports must not be scattered into the home directory.
  const auto normal = [](const char* path) {
    std::filesystem::path p = std::filesystem::path(path).lexically_normal();
    return p.has_filename() || p == p.root_path() ? p : p.parent_path();
  };
  if (const char* home = g_get_home_dir(); home && normal(dir) == normal(home)) {
    return std::nullopt;
  }
  return std::filesystem::path(dir);
}

std::optional<std::filesystem::path> app_cache_dir() {
  auto base = xdg_base("XDG_CACHE_HOME", ".cache");
  if (!base) return std::nullopt;
  return *base / identity::kAppIdentifier;
}

}  // namespace quillnest::platform::linuxos
