#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/embedded_assets.h"
#include "app/icon.h"
#include "platform/window.h"

namespace quillnest::app {

struct Identity {
  std::string product_name;
  std::string version;
  std::string identifier;
};

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
};

// "MAJOR.MINOR.PATCH" with decimal numbers; throws std::invalid_argument otherwise.
SemanticVersion parse_semantic_version(std::string_view text);

// Where the front end comes from: its development server, and its build output relative to the
// native directory (which the build embeds). At run time the page always comes from the
// embedded assets.
struct FrontendLocation {
  std::string dev_url;
  std::filesystem::path frontend_dist;
};

struct AppConfig {
  Identity identity;
  std::vector<platform::WindowConfig> windows;
  FrontendLocation build;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string crate_name;
};

// Everything the shell runs with, fixed in the program. Calls from the page are checked by the
// access rule of commands::route_ipc_call, whose access list is empty.
struct Context {
  AppConfig config;
  std::unique_ptr<EmbeddedAssets> assets;
  PackageInfo package_info;
  Icon default_window_icon;
};

// Builds the program's context around `assets`. Throws only when memory runs out or a fixed
// value fails to parse.
Context create_generated_context(EmbeddedAssets assets);

// The body of the context-creation thread: builds the context and hands it back unchanged.
Context context_thread_main(EmbeddedAssets assets);

}  // namespace quillnest::app
