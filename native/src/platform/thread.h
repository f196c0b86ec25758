#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace quillnest::platform {

// Runs `body` on a new thread called `name` with a stack of `stack_size` bytes and waits for it
// to end. Fails with the system's text when the thread cannot be started; `body` has then not
// run. `body` must not throw.
tl::expected<void, std::string> run_on_thread(std::string_view name, std::size_t stack_size,
                                              std::function<void()> body);

}  // namespace quillnest::platform
