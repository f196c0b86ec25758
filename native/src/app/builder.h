#pragma once

#include <functional>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "commands/call.h"
#include "platform/global_shortcut.h"
#include "platform/shell_app.h"

namespace quillnest::app {

// The global-shortcut service as the program installs it: the chords to register at once and
// the handler that receives every press and release.
struct GlobalShortcutPlugin {
  std::vector<platform::Shortcut> initial_shortcuts;
  std::function<void(platform::ShellApp&, const platform::Shortcut&,
                     const platform::ShortcutEvent&)>
      handler;
};

using PrepareHook = std::function<void(platform::ShellApp&)>;
using SetupHook = std::function<tl::expected<void, std::string>(platform::ShellApp&)>;
using CommandHandler = std::function<void(platform::ShellApp&, commands::Call)>;

// What the shell runs: its services, the hook it calls just before it makes the window (for work
// that may run while the window and its web view start), the hook it calls once the window
// exists, and the handler of every call from the page.
struct AppBuilder {
  std::optional<GlobalShortcutPlugin> global_shortcut;
  PrepareHook prepare;
  SetupHook setup;
  CommandHandler command_handler;

  AppBuilder&& plugin(GlobalShortcutPlugin plugin) && {
    global_shortcut = std::move(plugin);
    return std::move(*this);
  }
  AppBuilder&& preparing(PrepareHook hook) && {
    prepare = std::move(hook);
    return std::move(*this);
  }
  AppBuilder&& with_setup(SetupHook hook) && {
    setup = std::move(hook);
    return std::move(*this);
  }
  AppBuilder&& invoke_handler(CommandHandler handler) && {
    command_handler = std::move(handler);
    return std::move(*this);
  }
};

// The program's assembly: the global-shortcut service with on_global_shortcut and no initial
// chords, prepare_database before the window, the set-up hook on_app_setup, and the command road of
// commands::route_ipc_call.
AppBuilder configure_app();

}  // namespace quillnest::app
