#pragma once

#include <string>
#include <tl/expected.hpp>

#include "platform/global_shortcut.h"
#include "platform/shell_app.h"

namespace quillnest::app {

// Ctrl+Alt+P: hides and brings back the main window.
inline constexpr platform::Shortcut kToggleShortcut{platform::kControl | platform::kAlt, 'P'};

// Starts setting up the database on the runtime and returns at once; on_app_setup waits for it.
// The shell calls it before it makes the window: the set-up then runs while the window and its
// web view start, instead of holding the main thread once they are up (at 100 000 notes it
// takes about 180 ms, and the page's first request waited behind it).
void prepare_database(platform::ShellApp& app);

// Runs once on the main thread after the window exists and before any call from the page is
// served: blocks until the database is ready (the set-up prepare_database started, or one of
// its own when none was), then registers kToggleShortcut. The error is the database set-up's
// text (the shortcut is then not registered) or the shortcut service's text.
tl::expected<void, std::string> on_app_setup(platform::ShellApp& app);

}  // namespace quillnest::app
