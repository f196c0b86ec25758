#pragma once

#include <string>
#include <tl/expected.hpp>

namespace quillnest::platform {

// What the shell creates a window from.
struct WindowConfig {
  std::string label;
  std::string page;  // path of the page inside the embedded assets
  std::string title;
  int width = 800;
  int height = 600;
  int min_width = 0;  // 0: no minimum
  int min_height = 0;
  bool resizable = true;
  bool decorations = true;
  bool visible = true;
  bool focus = true;
};

// One window of the shell. Every operation runs on the thread that owns the window (the main
// thread); an error is the shell's text for the operation that failed.
class Window {
 public:
  virtual ~Window() = default;

  // Shown or hidden, not whether it can be seen: a minimized or covered window is visible.
  virtual tl::expected<bool, std::string> is_visible() = 0;
  virtual tl::expected<void, std::string> hide() = 0;
  // Restores the window from the minimized state.
  virtual tl::expected<void, std::string> unminimize() = 0;
  virtual tl::expected<void, std::string> show() = 0;
  // Raises the window and gives it the keyboard focus.
  virtual tl::expected<void, std::string> set_focus() = 0;
};

}  // namespace quillnest::platform
