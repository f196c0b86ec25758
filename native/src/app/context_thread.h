#pragma once

#include <cstddef>
#include <string>
#include <tl/expected.hpp>

#include "app/context.h"

namespace quillnest::app {

// Building the context parses and allocates more than the main thread's guaranteed stack.
inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

struct ContextThreadError {
  enum class Kind {
    kCannotStart,  // detail: the system's error text
    kFailed,       // context creation ended abnormally
  } kind;
  std::string detail;
};

// Moves `assets` into a named thread with an 8 MiB stack, runs context_thread_main there and
// waits for it; the calling thread gets the context back.
tl::expected<Context, ContextThreadError> create_context_on_thread(EmbeddedAssets assets);

}  // namespace quillnest::app
