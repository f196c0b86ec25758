// Calls keep answering while another program holds the database: a call that waits for a
// pooled connection holds no runtime thread, and its acquire clock runs from the moment it asks.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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

  // Whether every answer came within `limit`.
  bool all_within(Clock::duration limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return got_.size() == expected_; });
  }

  std::size_t count() {
    std::lock_guard lock(mutex_);
    return got_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Got> got_;
  std::size_t expected_ = 0;
};

// Sets up a database with `options`, lets another process lock it (after set-up, which would
// otherwise fail) and runs `while_locked` with the app and the lock.
template <class WhileLocked>
void with_locked_database(const db::PoolOptions& options, WhileLocked while_locked) {
  TempDir dir;
  TestApp app(dir.path());
  auto ready = runtime::global().block_on(db::init_database(app, options));
  ASSERT_TRUE(ready.has_value()) << ready.error();
  ExclusiveLockHolder lock(dir.path() / "data" / "com.quillnest.app" / "quillnest.db");
  while_locked(app, lock);
}

void send_database_calls(platform::App& app, Answers& answers, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    commands::route_ipc_call(app, {"list_snippets", json("{}"), answers.responder()});
  }
}

// Five statements at a time fail at the busy time-out (later on a loaded machine, whose sleeps
// run long), the next five take their connections, and whoever still has none when the acquire
// time-out ends fails with the pool's text.
void expect_time_outs(const std::vector<Answers::Got>& calls, const db::PoolOptions& options) {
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
    EXPECT_GE(call.took,
              call.text == kLocked ? options.busy_timeout - 100ms : options.acquire_timeout - 50ms)
        << call.text;
  }
}

// The answers of `count` list_snippets calls sent while another process holds the database.
std::vector<Answers::Got> answers_while_locked(const db::PoolOptions& options, std::size_t count) {
  std::vector<Answers::Got> calls;
  with_locked_database(options, [&](platform::App& app, ExclusiveLockHolder&) {
    Answers database;
    send_database_calls(app, database, count);
    calls = database.all();
  });
  return calls;
}

// Proved by order, not by speed: no time-out can end a database call here, so while the lock is
// held every one of them is still waiting, and the calls without SQL must answer meanwhile. Were
// a waiting call to hold a runtime thread, they would queue behind the database calls until the
// lock went. The limit only keeps a failing run from hanging.
TEST(Stall, CallsWithoutSqlAnswerWhileMoreDatabaseCallsWaitThanTheRuntimeHasThreads) {
  db::PoolOptions options;
  options.busy_timeout = 600s;
  options.acquire_timeout = 600s;
  with_locked_database(options, [](platform::App& app, ExclusiveLockHolder& lock) {
    Answers database;
    const std::size_t calls = runtime::global().threads() + 24;
    send_database_calls(app, database, calls);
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
    EXPECT_TRUE(others.all_within(120s)) << "the calls without SQL waited for the database";
    EXPECT_EQ(database.count(), 0u) << "a database call got past the lock";

    // Once the lock goes, every waiting call gets its connection in turn and succeeds.
    lock.release();
    const auto answers = database.all();
    EXPECT_EQ(answers.size(), calls);
    for (const auto& answer : answers) EXPECT_EQ(answer.text, "ok");
  });
}

TEST(Stall, WaitingDatabaseCallsFailAtTheBusyTimeOutOrTheAcquireTimeOut) {
  db::PoolOptions options;
  options.busy_timeout = 1000ms;
  options.acquire_timeout = 2500ms;
  expect_time_outs(answers_while_locked(options, runtime::global().threads() + 24), options);
}

// A listing is one request: behind the lock it fails after one busy time-out, and one that gets
// no connection in time answers with the pool's time-out.
TEST(Stall, AListingWaitsOneBusyTimeOutAndMeetsThePoolsTimeOutAsOneRequest) {
  db::PoolOptions options;
  options.max_connections = 1;
  options.busy_timeout = 1000ms;
  options.acquire_timeout = 1500ms;
  with_locked_database(options, [&](platform::App& app, ExclusiveLockHolder&) {
    std::vector<Answers> listings(3);
    for (auto& listing : listings) {
      commands::route_ipc_call(app, {"list_snippets", json("{}"), listing.responder()});
      std::this_thread::sleep_for(50ms);  // each call's task reaches the pool before the next
    }
    // The first holds the one connection for one busy time-out; the second has it next, within
    // its acquire time-out; the third is still waiting when its acquire time-out ends.
    const auto first = listings[0].all().at(0);
    EXPECT_EQ(first.text, kLocked);
    EXPECT_GE(first.took, options.busy_timeout - 100ms);
    EXPECT_LT(first.took, 2 * options.busy_timeout - 100ms);
    const auto second = listings[1].all().at(0);
    EXPECT_EQ(second.text, kLocked);
    EXPECT_GE(second.took, 2 * options.busy_timeout - 100ms);
    const auto third = listings[2].all().at(0);
    EXPECT_EQ(third.text, kTimedOut);
    EXPECT_GE(third.took, options.acquire_timeout - 50ms);
  });
}

std::string upsert_args(const char* id, int updated_at) {
  return fmt::format(
      R"({{"snippet":{{"id":"{}","content":"","tags":"","folder_id":null,"is_pinned":false,)"
      R"("is_favorite":false,"is_todo":false,"is_done":false,"is_archived":false,)"
      R"("archived_at":null,"deleted_at":null,"created_at":1,"updated_at":{}}}}})",
      id, updated_at);
}

// The ids of a listing's answer, in its order; a failure's text as it stands.
std::string listed_ids(const commands::Answer& answer) {
  if (!answer) return answer.error();
  std::string ids;
  const records::JsonValue list = json(*answer);
  for (const auto& snippet : std::get<records::JsonArray>(list.value)) {
    const auto& object = std::get<records::JsonObject>(snippet.value);
    ids += (ids.empty() ? "" : ",") + std::get<std::string>(object.at("id").value);
  }
  return ids;
}

// Calls that wait behind a lock are served in the order they came, a listing as much as a
// write: with one connection, each listing sees exactly the writes sent before it.
TEST(Stall, ListingsAndWritesBehindALockAreServedInArrivalOrder) {
  db::PoolOptions options;
  options.max_connections = 1;
  with_locked_database(options, [&](platform::App& app, ExclusiveLockHolder& lock) {
    struct Call {
      const char* name;
      std::string args;
    };
    const std::vector<Call> calls = {
        {"upsert_snippet", upsert_args("a", 1)}, {"list_snippets", "{}"},
        {"upsert_snippet", upsert_args("b", 2)}, {"list_snippets", "{}"},
        {"delete_snippet", R"({"id":"a"})"},     {"list_snippets", "{}"},
    };
    std::mutex mutex;
    std::condition_variable answered;
    std::vector<std::optional<std::string>> got(calls.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
      commands::route_ipc_call(
          app, {calls[i].name, json(calls[i].args), [&, i](commands::Answer answer) {
                  std::lock_guard guard(mutex);
                  got[i] = calls[i].name == std::string("list_snippets")
                               ? listed_ids(answer)
                               : (answer ? "ok" : answer.error());
                  answered.notify_all();
                }});
      std::this_thread::sleep_for(50ms);  // each call's task reaches the pool before the next
    }
    std::this_thread::sleep_for(300ms);
    lock.release();
    std::unique_lock guard(mutex);
    ASSERT_TRUE(answered.wait_for(guard, 60s, [&] {
      return std::all_of(got.begin(), got.end(), [](const auto& text) { return text.has_value(); });
    }));
    EXPECT_EQ(got, (std::vector<std::optional<std::string>>{"ok", "a", "ok", "b,a", "ok", "b"}));
  });
}

// The program's own settings: a 5 s busy time-out and a 30 s acquire time-out. Slow (about 35 s),
// so not part of the default run: --gtest_also_run_disabled_tests --gtest_filter='*RealTimeOuts*'
TEST(Stall, DISABLED_RealTimeOutsWithFortyCalls) {
  const db::PoolOptions options;
  expect_time_outs(
      answers_while_locked(options, std::max<std::size_t>(40, runtime::global().threads() + 1)),
      options);
}

}  // namespace
}  // namespace quillnest::testing
