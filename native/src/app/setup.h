#pragma once

#include <string>
#include <tl/expected.hpp>

#include "platform/global_shortcut.h"
#include "platform/shell_app.h"

namespace quillnest::app {

// Ctrl+Alt+P: hides and brings back the main window.
inline constexpr platform::Shortcut kToggleShortcut{platform::kControl | platform::kAlt, 'P'};

// Runs once on the main thread after the window exists and before any call from the page is
// served: blocks until the database is ready, then registers kToggleShortcut. The error is the
// database set-up's text (the shortcut is then not registered) or the shortcut service's text.
tl::expected<void, std::string> on_app_setup(platform::ShellApp& app);

}  // namespace quillnest::app
