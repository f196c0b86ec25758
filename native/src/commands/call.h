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

// Where the snippet listing may hand over its elements while it is still reading the rest, so
// that the caller can carry and parse them meanwhile. Each run is a JSON array of whole
// elements, of about `size` bytes, each snippet in its fields form (records::kSnippetFields);
// the calls come in order, from one thread at a time, before the answer. A listing that handed
// over runs has handed every element, not necessarily in the result's order, and answers with
// that order: `null` when the runs' elements are the result as they stand, or an array giving,
// for each place of the result, the position of its element among the runs' elements, counted
// from 0. One that handed over none answers with the whole result (the empty list). An error
// answer voids the runs handed over. Runs and answer are in ASCII, every other character
// written as a \u escape, so that they go on to a web view as they are.
struct PartSink {
  std::size_t size = 0;
  std::function<void(std::string)> hand;
};

// One call from the page: the command name as sent, its arguments and the way to answer; the
// sink is empty unless the caller takes long results in runs.
struct Call {
  std::string name;
  records::Arguments args;
  Responder respond;
  PartSink parts{};
};

}  // namespace quillnest::commands
