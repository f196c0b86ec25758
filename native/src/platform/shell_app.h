#pragma once

#include <string_view>

#include "platform/app.h"
#include "platform/global_shortcut.h"
#include "platform/window.h"

namespace quillnest::platform {

// The running window shell as the program's hooks see it: the core services of App plus the
// windows and the global-shortcut service. Lives on the main thread for the whole run.
class ShellApp : public App {
 public:
  // The window with that label, or nullptr when there is none (any more).
  virtual Window* get_window(std::string_view label) = 0;

  // The global-shortcut service, or nullptr when the program did not install it.
  virtual GlobalShortcutService* global_shortcut() = 0;
};

}  // namespace quillnest::platform
