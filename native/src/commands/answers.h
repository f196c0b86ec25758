#pragma once

#include <string>
#include <tl/expected.hpp>

#include "commands/call.h"
#include "records/failure.h"  // failure(): a lower layer's error as the answer

namespace quillnest::commands {

// The answer of a command without a result: the JSON value null.
inline Answer null_answer() { return std::string("null"); }

}  // namespace quillnest::commands
