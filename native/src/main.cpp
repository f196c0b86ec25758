#include <cstdio>
#include <string>

#include "app/builder.h"
#include "app/context_thread.h"
#include "shell/shell.h"

namespace {

// A fatal error: its message on standard error and exit status 101.
int fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  return 101;
}

}  // namespace

int main() {
  using namespace quillnest;

  app::AppBuilder builder = app::configure_app();

  auto context = app::create_context_on_thread(app::EmbeddedAssets(app::embedded_files()));
  if (!context) {
    if (context.error().kind == app::ContextThreadError::Kind::kCannotStart) {
      return fatal("unable to create thread with 8MiB stack: " + context.error().detail);
    }
    return fatal("failed to create the generated context");
  }

  auto ran = shell::run_shell(std::move(builder), std::move(*context));
  if (!ran) {
    if (ran.error().kind == shell::RunError::Kind::kSetup) return fatal(ran.error().message);
    return fatal("error while running Quillnest: " + ran.error().message);
  }
  return 0;
}
