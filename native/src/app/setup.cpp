#include "app/setup.h"

#include "db/setup.h"
#include "records/failure.h"
#include "runtime/runtime.h"

namespace quillnest::app {

tl::expected<void, std::string> on_app_setup(platform::ShellApp& app) {
  auto database = runtime::global().block_on(db::init_database(app));
  if (!database) return failure(std::move(database));

  auto* shortcuts = app.global_shortcut();
  if (!shortcuts) return tl::unexpected(std::string("global shortcut service is not installed"));
  return shortcuts->register_shortcut(kToggleShortcut);
}

}  // namespace quillnest::app
