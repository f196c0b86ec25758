// Calls keep answering while another program holds the database: a call that waits for a
// pooled connection holds no runtime thread, and its acquire clock runs from the moment it asks.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "support/commands_fixture.h"
#include "support/sqlite_lock.h"

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kLocked = "error returned from database: (code: 5) database is locked";
const std::string kTimedOut = "pool timed out while waiting for an open connection";

// Answers of calls sent together, with how long each took.
class Answers {
 public:
  commands::Responder responder() {
    std::lock_guard lock(mutex_);
    ++expected_;
    return [this, sent = Clock::now()](commands::Answer answer) {
      std::lock_guard lock(mutex_);
      got_.push_back({answer ? "ok" : answer.error(), Clock::now() - sent});
      changed_.notify_all();
    };
  }

  struct Got {
    std::string text;  // "ok" or the error
    Clock::duration took;
  };

  // Every answer, in the order they came.
  std::vector<Got> all() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return got_.size() == expected_; });
    return got_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Got> got_;
  std::size_t expected_ = 0;
};

struct StallOutcome {
  std::vector<Answers::Got> database_calls;  // in completion order
  std::vector<Answers::Got> other_calls;
};

// Sets up a database with `options`, lets another process lock it (after set-up, which would
// otherwise fail), sends more list_snippets calls than the runtime has threads, then calls that
// need no SQL.
StallOutcome stall(db::PoolOptions options, std::size_t database_calls) {
  TempDir dir;
  TestApp app(dir.path());
  auto ready = runtime::global().block_on(db::init_database(app, options));
  EXPECT_TRUE(ready.has_value()) << ready.error();
  ExclusiveLockHolder lock(dir.path() / "data" / "com.quillnest.app" / "quillnest.db");

  Answers database;
  for (std::size_t i = 0; i < database_calls; ++i) {
    commands::route_ipc_call(app, {"list_snippets", json("{}"), database.responder()});
  }
  Answers others;
  const struct {
    const char* name;
    const char* args;
  } no_sql[] = {
      {"open_external_url", R"({"url":"https://example.com/"})"},
      {"open_external_url", R"({"url":"ftp://example.com/"})"},
      {"delete_snippet", R"({"id":5})"},
      {"upsert_folder", "{}"},
      {"no_such_command", "{}"},
  };
  for (const auto& call : no_sql) {
    commands::route_ipc_call(app, {call.name, json(call.args), others.responder()});
  }
  StallOutcome outcome{{}, others.all()};
  outcome.database_calls = database.all();
  return outcome;
}

void expect_stall_outcome(const StallOutcome& outcome, const db::PoolOptions& options) {
  for (const auto& call : outcome.other_calls) {
    EXPECT_LT(call.took, 1s) << call.text;
  }
  // Five statements at a time fail at the busy time-out (later on a loaded machine, whose sleeps
  // run long), the next five take their connections, and whoever still has none when the
  // acquire time-out ends fails with the pool's text.
  const auto& calls = outcome.database_calls;
  const auto locked = std::count_if(calls.begin(), calls.end(),
                                    [](const auto& call) { return call.text == kLocked; });
  const auto timed_out = std::count_if(calls.begin(), calls.end(),
                                       [](const auto& call) { return call.text == kTimedOut; });
  EXPECT_EQ(locked + timed_out, static_cast<long>(calls.size()));
  const long rounds = options.acquire_timeout / options.busy_timeout;
  EXPECT_GE(locked, 5);
  EXPECT_LE(locked, 5 * (rounds + 1));
  EXPECT_GE(timed_out, 1);
  for (const auto& call : calls) {
    EXPECT_GE(call.took, call.text == kLocked ? options.busy_timeout - 100ms
                                              : options.acquire_timeout - 50ms)
        << call.text;
  }
}

TEST(Stall, CallsWithoutSqlAnswerAtOnceWhileMoreDatabaseCallsWaitThanTheRuntimeHasThreads) {
  db::PoolOptions options;
  options.busy_timeout = 1000ms;
  options.acquire_timeout = 2500ms;
  const std::size_t calls = runtime::global().threads() + 24;
  expect_stall_outcome(stall(options, calls), options);
}

// The program's own settings: a 5 s busy time-out and a 30 s acquire time-out. Slow (about 35 s),
// so not part of the default run: --gtest_also_run_disabled_tests --gtest_filter='*RealTimeOuts*'
TEST(Stall, DISABLED_RealTimeOutsWithFortyCalls) {
  const db::PoolOptions options;
  expect_stall_outcome(stall(options, std::max<std::size_t>(40, runtime::global().threads() + 1)),
                       options);
}

}  // namespace
}  // namespace quillnest::testing
