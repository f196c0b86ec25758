#include "commands/ipc_router.h"

#include <fmt/format.h>

#include "commands/dispatch.h"

namespace quillnest::commands {

void route_ipc_call(platform::App& app, Call call) {
  // The shell's own plugin commands ("plugin:<plugin>|<command>") need a grant, and the access
  // list grants nothing. A "plugin:" name without the "|" names no plugin command: not found.
  constexpr std::string_view kPluginPrefix = "plugin:";
  if (call.name.starts_with(kPluginPrefix) &&
      call.name.find('|', kPluginPrefix.size()) != std::string::npos) {
    call.respond(tl::unexpected(fmt::format("Command {} not allowed by ACL", call.name)));
    return;
  }
  if (dispatch_command(app, call)) return;
  call.respond(tl::unexpected(fmt::format("Command {} not found", call.name)));
}

}  // namespace quillnest::commands
