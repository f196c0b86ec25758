#pragma once

#include <string>
#include <tl/expected.hpp>

#include "app/builder.h"
#include "app/context.h"

namespace quillnest::shell {

struct RunError {
  enum class Kind {
    kSetup,  // the set-up hook failed; message is the whole fatal text
    kShell,  // the shell itself could not run; message describes why
  } kind;
  std::string message;
};

// The one entry to the window shell, defined by the shell folder the build picks (shell/gtk
// today). Runs the program on the main thread: creates the configured windows (each with its web
// view loading its page), calls the set-up hook as the main loop starts and before any other
// event is handled, then serves events until the last window is closed. Losing the display (the
// X server on GTK) ends the process at once: "error while running Quillnest: " and the reason on
// standard error, exit status 101.
tl::expected<void, RunError> run_shell(app::AppBuilder builder, app::Context context);

}  // namespace quillnest::shell
