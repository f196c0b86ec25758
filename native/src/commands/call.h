#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <tl/expected.hpp>

#include "records/json_value.h"

namespace quillnest::commands {

// A command's answer: the JSON text of its result, or its error text.
using Answer = tl::expected<std::string, std::string>;

// Accepts exactly one answer; it may be called from any thread.
using Responder = std::function<void(Answer)>;

// Where a command may hand over its answer in parts, of about `size` bytes each, before the
// answer itself, for a caller that carries long results so. Only the snippet listing does;
// snippet_listing.h says what the parts hold and how they are put back together.
struct PartSink {
  std::size_t size = 0;
  std::function<void(std::string)> hand;
};

// One call from the page: the command name as sent, its arguments and the way to answer; the
// sink is empty unless the caller takes long results in parts, and dispatch hands it to the
// listing alone.
struct Call {
  std::string name;
  records::Arguments args;
  Responder respond;
  PartSink parts{};
};

}  // namespace quillnest::commands
