/*
 * Builds a top-level GTK window around one child widget and passes requests on to GTK. GTK can
 * destroy the window while this object lives on, for instance when the user closes it, so the
 * destroy signal clears the stored pointer. The operations go through check_alive first, and after
 * closing they return its error instead of calling GTK with a dead widget.
 */
#include "shell/gtk/main_window.h"

#include <string>

namespace quillnest::shell::gtk {
namespace {

// Rows are packed without padding at four bytes a pixel, so a 32 pixel wide icon has a row stride
// of 128. g_bytes_new copies the pixels and the pixbuf keeps its own reference to that copy, so
// `icon` need not outlive the call. The caller owns the returned reference.
GdkPixbuf* icon_pixbuf(const app::Icon& icon) {
  GBytes* pixels = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                icon.height, icon.width * 4);
  g_bytes_unref(pixels);
  return pixbuf;
}

}  // namespace

GtkAppWindow::GtkAppWindow(const platform::WindowConfig& config, const app::Icon& icon,
                           GtkWidget* child, const std::uint32_t* user_time)
    : window_(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL))), user_time_(user_time) {
  gtk_window_set_title(window_, config.title.c_str());
  gtk_window_set_default_size(window_, config.width, config.height);
  if (config.min_width > 0 || config.min_height > 0) {
    GdkGeometry geometry{};
    geometry.min_width = config.min_width;
    geometry.min_height = config.min_height;
    gtk_window_set_geometry_hints(window_, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_resizable(window_, config.resizable);
  gtk_window_set_decorated(window_, config.decorations);
  GdkPixbuf* pixbuf = icon_pixbuf(icon);
  gtk_window_set_icon(window_, pixbuf);
  g_object_unref(pixbuf);

  gtk_container_add(GTK_CONTAINER(window_), child);
  // The signal keeps a raw pointer to this object, which is why the class cannot be copied and why
  // the destructor disconnects.
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  gtk_widget_show(child);
  if (config.visible) {
    gtk_widget_show(GTK_WIDGET(window_));
    // Asked only for a visible window, since gtk_window_present would also show one configured to
    // start hidden.
    if (config.focus) gtk_window_present(window_);
  }
}

GtkAppWindow::~GtkAppWindow() {
  if (window_) {
    // Disconnecting first keeps gtk_widget_destroy from calling on_destroy on an object already in
    // its destructor.
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
}

void GtkAppWindow::on_destroy(GtkWidget*, gpointer self) {
  static_cast<GtkAppWindow*>(self)->window_ = nullptr;
}

tl::expected<void, std::string> GtkAppWindow::check_alive() const {
  if (!window_) return tl::unexpected(std::string("the window has been closed"));
  return {};
}

tl::expected<bool, std::string> GtkAppWindow::is_visible() {
  // map runs the lambda only when check_alive succeeded; otherwise its error is returned
  // unchanged.
  return check_alive().map([this] { return gtk_widget_get_visible(GTK_WIDGET(window_)) != FALSE; });
}

tl::expected<void, std::string> GtkAppWindow::hide() {
  return check_alive().map([this] { gtk_widget_hide(GTK_WIDGET(window_)); });
}

tl::expected<void, std::string> GtkAppWindow::unminimize() {
  return check_alive().map([this] { gtk_window_deiconify(window_); });
}

tl::expected<void, std::string> GtkAppWindow::show() {
  return check_alive().map([this] { gtk_widget_show(GTK_WIDGET(window_)); });
}

// The time is read through the pointer at each call, so a later shortcut event counts without
// telling the window.
tl::expected<void, std::string> GtkAppWindow::set_focus() {
  // With the key event's time the window manager lets us take the focus; without it,
  // focus-stealing prevention would leave the window behind the active one.
  return check_alive().map([this] { gtk_window_present_with_time(window_, *user_time_); });
}

}  // namespace quillnest::shell::gtk
