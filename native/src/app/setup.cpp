#include "app/setup.h"

#include <future>
#include <memory>
#include <utility>

#include "db/setup.h"
#include "records/failure.h"
#include "runtime/runtime.h"

namespace quillnest::app {
namespace {

using Done = tl::expected<void, std::string>;

// The database set-up prepare_database started, in the app's managed state.
struct DatabaseSetup {
  std::shared_future<Done> done;
};

}  // namespace

void prepare_database(platform::ShellApp& app) {
  auto promise = std::make_shared<std::promise<Done>>();
  if (!app.state().manage(DatabaseSetup{promise->get_future().share()})) return;
  runtime::global().spawn(db::init_database(app),
                          [promise](Done done) { promise->set_value(std::move(done)); });
}

tl::expected<void, std::string> on_app_setup(platform::ShellApp& app) {
  const auto prepared = app.state().try_get<DatabaseSetup>();
  auto database =
      prepared ? prepared->done.get() : runtime::global().block_on(db::init_database(app));
  if (!database) return failure(std::move(database));

  auto* shortcuts = app.global_shortcut();
  if (!shortcuts) return tl::unexpected(std::string("global shortcut service is not installed"));
  return shortcuts->register_shortcut(kToggleShortcut);
}

}  // namespace quillnest::app
