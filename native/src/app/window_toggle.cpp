#include "app/window_toggle.h"

#include "records/failure.h"

namespace quillnest::app {

void on_global_shortcut(platform::ShellApp& app, const platform::Shortcut&,
                        const platform::ShortcutEvent& event) {
  if (event.state == platform::ShortcutState::kReleased) return;
  (void)toggle_main_window(app);
}

tl::expected<void, std::string> toggle_main_window(platform::ShellApp& app) {
  platform::Window* window = app.get_window("main");
  if (!window) return {};
  auto visible = window->is_visible();
  if (!visible) return failure(std::move(visible));
  if (*visible) return window->hide();
  return window->unminimize().and_then([window] { return window->show(); }).and_then([window] {
    return window->set_focus();
  });
}

}  // namespace quillnest::app
