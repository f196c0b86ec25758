#include "commands/ipc_router.h"

#include <fmt/format.h>

#include "commands/dispatch.h"

namespace quillnest::commands {

void route_ipc_call(platform::App& app, Call call) {
  // The shell's own plugin commands need a grant, and the access list grants nothing.
  if (call.name.starts_with("plugin:")) {
    call.respond(tl::unexpected(fmt::format("Command {} not allowed by ACL", call.name)));
    return;
  }
  if (dispatch_command(app, call)) return;
  call.respond(tl::unexpected(fmt::format("Command {} not found", call.name)));
}

}  // namespace quillnest::commands
