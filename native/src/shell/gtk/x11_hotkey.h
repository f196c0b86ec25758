#pragma once

#include <gdk/gdk.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/global_shortcut.h"

namespace quillnest::shell::gtk {

// Global shortcuts as passive key grabs on the X11 root window. Events arrive through a GDK
// filter, so the handler runs on the main thread. Under XWayland the grab sees the chord only
// while an X11 window has the focus.
class X11GlobalShortcuts final : public platform::GlobalShortcutService {
 public:
  // `time` is the X server time of the key event, for focus requests that follow from it.
  using Handler = std::function<void(const platform::ShortcutEvent& event, std::uint32_t time)>;

  explicit X11GlobalShortcuts(Handler handler);
  ~X11GlobalShortcuts() override;
  X11GlobalShortcuts(const X11GlobalShortcuts&) = delete;
  X11GlobalShortcuts& operator=(const X11GlobalShortcuts&) = delete;

  tl::expected<void, std::string> register_shortcut(const platform::Shortcut& shortcut) override;

 private:
  struct Grab {
    platform::Shortcut shortcut;
    unsigned keycode;
    unsigned modifiers;  // X modifier mask without the lock variants
    bool held = false;   // pressed and not yet released: repeats are swallowed
  };

  static GdkFilterReturn filter(GdkXEvent* xevent, GdkEvent* event, gpointer self);
  GdkFilterReturn handle(const void* xevent);

  Handler handler_;
  std::vector<Grab> grabs_;
  bool filtering_ = false;  // the GDK filter and detectable auto-repeat are installed
};

}  // namespace quillnest::shell::gtk
