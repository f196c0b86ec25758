#include "app/builder.h"

#include "app/setup.h"
#include "app/window_toggle.h"
#include "commands/ipc_router.h"

namespace quillnest::app {

AppBuilder configure_app() {
  return AppBuilder{}
      .plugin(GlobalShortcutPlugin{{}, on_global_shortcut})
      .preparing(prepare_database)
      .with_setup(on_app_setup)
      .invoke_handler([](platform::ShellApp& app, commands::Call call) {
        commands::route_ipc_call(app, std::move(call));
      });
}

}  // namespace quillnest::app
