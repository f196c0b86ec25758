#pragma once

#include <gtk/gtk.h>

#include <cstdint>

#include "app/icon.h"
#include "platform/window.h"

namespace quillnest::shell::gtk {

// A top-level GTK window built from a WindowConfig, holding one child (the web view).
class GtkAppWindow final : public platform::Window {
 public:
  // `user_time` is the X server time of the latest user action that may move the focus (the
  // shortcut's key event); it must outlive the window.
  GtkAppWindow(const platform::WindowConfig& config, const app::Icon& icon, GtkWidget* child,
               const std::uint32_t* user_time);
  ~GtkAppWindow() override;
  GtkAppWindow(const GtkAppWindow&) = delete;
  GtkAppWindow& operator=(const GtkAppWindow&) = delete;

  // False once the window has been closed.
  bool alive() const { return window_ != nullptr; }
  // The GTK window, nullptr once closed.
  GtkWindow* gtk_window() const { return window_; }

  tl::expected<bool, std::string> is_visible() override;
  tl::expected<void, std::string> hide() override;
  tl::expected<void, std::string> unminimize() override;
  tl::expected<void, std::string> show() override;
  tl::expected<void, std::string> set_focus() override;

 private:
  static void on_destroy(GtkWidget* widget, gpointer self);
  tl::expected<void, std::string> check_alive() const;

  GtkWindow* window_;  // nullptr after "destroy"
  const std::uint32_t* user_time_;
};

}  // namespace quillnest::shell::gtk
