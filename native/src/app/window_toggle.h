#pragma once

#include <string>
#include <tl/expected.hpp>

#include "platform/global_shortcut.h"
#include "platform/shell_app.h"

namespace quillnest::app {

// The global-shortcut handler: a press toggles the main window, a release does nothing. Errors
// of the window operations are dropped.
void on_global_shortcut(platform::ShellApp& app, const platform::Shortcut& shortcut,
                        const platform::ShortcutEvent& event);

// Hides the window "main" when it is visible (minimized counts as visible); otherwise restores,
// shows and focuses it, stopping at the first operation that fails. No window: success.
tl::expected<void, std::string> toggle_main_window(platform::ShellApp& app);

}  // namespace quillnest::app
