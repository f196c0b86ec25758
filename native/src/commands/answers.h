#pragma once

#include <string>
#include <tl/expected.hpp>

#include "commands/call.h"

namespace quillnest::commands {

// The answer of a command without a result: the JSON value null.
inline Answer null_answer() { return std::string("null"); }

// Passes a failure of a lower layer up as the call's answer, its text unchanged.
template <class T>
Answer failure(tl::expected<T, std::string>&& failed) {
  return tl::unexpected(std::move(failed).error());
}

}  // namespace quillnest::commands
