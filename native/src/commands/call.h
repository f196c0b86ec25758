#pragma once

#include <functional>
#include <string>
#include <tl/expected.hpp>

#include "records/json_value.h"

namespace quillnest::commands {

// A command's answer: the JSON text of its result, or its error text.
using Answer = tl::expected<std::string, std::string>;

// Accepts exactly one answer; it may be called from any thread.
using Responder = std::function<void(Answer)>;

// One call from the page: the command name as sent, its arguments and the way to answer.
struct Call {
  std::string name;
  records::Arguments args;
  Responder respond;
};

}  // namespace quillnest::commands
