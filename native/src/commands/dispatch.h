#pragma once

#include "commands/call.h"
#include "platform/app.h"

namespace quillnest::commands {

// Matches the ten command names exactly. On a match the call is moved into a task on the
// global runtime and true is returned at once; otherwise `call` is left untouched and false is
// returned. `app` must outlive every task.
bool dispatch_command(platform::App& app, Call& call);

}  // namespace quillnest::commands
