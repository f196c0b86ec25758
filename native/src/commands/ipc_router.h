#pragma once

#include "commands/call.h"
#include "platform/app.h"

namespace quillnest::commands {

// The one road of every call from the page (window bridge and harness alike): plugin commands
// ("plugin:<plugin>|<command>") are refused by the shell's empty access list, the ten commands
// go to dispatch_command, and anything else answers "Command <name> not found". Exactly one
// answer per call.
void route_ipc_call(platform::App& app, Call call);

}  // namespace quillnest::commands
