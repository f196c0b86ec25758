#include "app/context_thread.h"

#include <optional>

#include "platform/thread.h"

namespace quillnest::app {

tl::expected<Context, ContextThreadError> create_context_on_thread(EmbeddedAssets assets) {
  std::optional<Context> context;  // empty when creation ended abnormally
  auto ran = platform::run_on_thread("gen-context", kContextThreadStack, [&] {
    try {
      context.emplace(context_thread_main(std::move(assets)));
    } catch (...) {
      // Nothing to report beyond the abnormal end itself; the joiner sees the empty slot.
    }
  });
  if (!ran) {
    return tl::unexpected(ContextThreadError{ContextThreadError::Kind::kCannotStart, ran.error()});
  }
  if (!context) return tl::unexpected(ContextThreadError{ContextThreadError::Kind::kFailed, ""});
  return std::move(*context);
}

}  // namespace quillnest::app
