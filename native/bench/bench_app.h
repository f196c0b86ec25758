#pragma once

// What the benchmarks share: an application over a data directory of their choosing, as one
// program start sees it.

#include <fmt/format.h>

#include <cstdlib>

#include "db/setup.h"
#include "platform/app.h"
#include "runtime/runtime.h"
#include "support/fixed_app.h"

namespace quillnest::bench {

// Addresses the commands open are only recorded; nothing is started.
using BenchApp = testing::FixedApp;

// The database set-up of one start; a benchmark cannot go on without it.
inline void set_up_or_abort(platform::App& app) {
  if (auto ready = runtime::global().block_on(db::init_database(app)); !ready) {
    fmt::print(stderr, "set-up failed: {}\n", ready.error());
    std::abort();
  }
}

}  // namespace quillnest::bench
