#include "shell/shell.h"

#include <X11/Xlib.h>
#include <fontconfig/fontconfig.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "app/app_origin.h"
#include "platform/linux/linux_app.h"
#include "shell/gtk/font_aliases.h"
#include "shell/gtk/gpu_devices.h"
#include "shell/gtk/main_window.h"
#include "shell/gtk/web_view.h"
#include "shell/gtk/x11_hotkey.h"

namespace quillnest::shell {
namespace gtk {
namespace {

// The Linux application services plus the windows and the global-shortcut service.
class GtkShell final : public platform::linuxos::LinuxServices<platform::ShellApp> {
 public:
  GtkShell() = default;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  platform::Window* get_window(std::string_view label) override {
    for (auto& [name, window] : windows) {
      if (name == label && window->alive()) return window.get();
    }
    return nullptr;
  }

  platform::GlobalShortcutService* global_shortcut() override {
    return shortcuts ? &*shortcuts : nullptr;
  }

  std::vector<std::pair<std::string, std::unique_ptr<GtkAppWindow>>> windows;
  std::optional<X11GlobalShortcuts> shortcuts;
  std::uint32_t user_time = GDK_CURRENT_TIME;  // of the latest shortcut event
  std::size_t open_windows = 0;
};

struct Setup {
  GtkShell* shell;
  const app::SetupHook* hook;
  std::optional<std::string> error;
};

gboolean run_setup(gpointer data) {
  auto& setup = *static_cast<Setup*>(data);
  if (*setup.hook) {
    if (auto done = (*setup.hook)(*setup.shell); !done) {
      setup.error = std::move(done.error());
      gtk_main_quit();
    }
  }
  return G_SOURCE_REMOVE;
}

void on_window_destroyed(GtkWidget*, gpointer data) {
  auto& shell = *static_cast<GtkShell*>(data);
  if (--shell.open_windows == 0) gtk_main_quit();
}

// Losing the X server is a fatal error of the run like the others (main's "error while
// running Quillnest: …", status 101); GDK's own handler would end the process with status 1
// and a log message. Xlib does not let the handler return, and nothing may touch the display
// again, so it ends the process on the spot.
int on_x_connection_lost(Display* display) {
  std::fprintf(stderr, "error while running Quillnest: lost the connection to the X display %s\n",
               DisplayString(display));
  std::fflush(stderr);
  std::_Exit(101);
}

// Before GTK and the web view read fontconfig's configuration: theirs then loads the file that
// fontconfig would load anyway (FONTCONFIG_FILE honoured), with the aliases after it.
void use_font_aliases() {
  const auto cache = platform::linuxos::app_cache_dir();
  FcChar8* standard = FcConfigFilename(nullptr);
  if (cache && standard) {
    alias_foreign_system_fonts(*cache, reinterpret_cast<const char*>(standard));
  }
  FcStrFree(standard);
}

#ifdef QUILLNEST_WEBDRIVER
// A session ends by closing the view; that closes its window.
void on_view_close(WebKitWebView*, gpointer window) { gtk_widget_destroy(GTK_WIDGET(window)); }
#endif

}  // namespace
}  // namespace gtk

tl::expected<void, RunError> run_shell(app::AppBuilder builder, app::Context context) {
  using namespace gtk;
  // The global shortcut is an X11 grab; under Wayland GDK would otherwise pick its own backend.
  gdk_set_allowed_backends("x11");
  paint_with_cpu_without_gpu();
  use_font_aliases();
  if (!gtk_init_check(nullptr, nullptr)) {
    return tl::unexpected(RunError{RunError::Kind::kShell, "cannot open an X11 display"});
  }
  XSetIOErrorHandler(on_x_connection_lost);  // after GDK has installed its own

  // Never destroyed: command tasks still running on the runtime when the window closes keep
  // using the shell's state and services until the process ends.
  GtkShell& shell = *new GtkShell();
  if (builder.global_shortcut) {
    shell.shortcuts.emplace([&shell, &plugin = *builder.global_shortcut](
                                const platform::ShortcutEvent& event, std::uint32_t time) {
      shell.user_time = time;
      if (plugin.handler) plugin.handler(shell, event.shortcut, event);
    });
    for (const auto& shortcut : builder.global_shortcut->initial_shortcuts) {
      if (auto registered = shell.shortcuts->register_shortcut(shortcut); !registered) {
        return tl::unexpected(RunError{RunError::Kind::kShell, registered.error()});
      }
    }
  }

  const CallHandler calls = [&shell, &builder](commands::Call call) {
    builder.command_handler(shell, std::move(call));
  };
  // From here the run reaches the set-up hook, which waits for whatever this starts.
  if (builder.prepare) builder.prepare(shell);
  const auto data_dir = shell.paths().app_data_dir();
  for (const auto& config : context.config.windows) {
    WebKitWebView* view = create_web_view(
        WebViewOptions{context.assets.get(), &calls,
                       data_dir ? std::optional(*data_dir / "webview") : std::nullopt,
                       platform::linuxos::app_cache_dir(), app::app_url(config.page)});
    auto window = std::make_unique<GtkAppWindow>(config, context.default_window_icon,
                                                 GTK_WIDGET(view), &shell.user_time);
    g_signal_connect(window->gtk_window(), "destroy", G_CALLBACK(on_window_destroyed), &shell);
#ifdef QUILLNEST_WEBDRIVER
    g_signal_connect(view, "close", G_CALLBACK(on_view_close), window->gtk_window());
#endif
    ++shell.open_windows;
    shell.windows.emplace_back(config.label, std::move(window));
  }

  Setup setup{&shell, &builder.setup, std::nullopt};
  g_idle_add_full(G_PRIORITY_HIGH, run_setup, &setup, nullptr);
  gtk_main();

  if (setup.error) {
    return tl::unexpected(
        RunError{RunError::Kind::kSetup,
                 "Failed to setup app: error encountered during setup hook: " + *setup.error});
  }
  return {};
}

}  // namespace quillnest::shell
