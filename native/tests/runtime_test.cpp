#include "runtime/runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace quillnest::runtime {
namespace {

TEST(RuntimeTest, BlockOnRunsTheTaskOnAWorkerAndHandsBackItsResult) {
  Runtime runtime(2);
  const auto caller = std::this_thread::get_id();
  auto result = runtime.block_on([caller] {
    return std::make_unique<std::string>(std::this_thread::get_id() == caller ? "caller"
                                                                              : "worker");
  });
  EXPECT_EQ(*result, "worker");
  runtime.block_on([] {});  // void tasks too
}

TEST(RuntimeTest, BlockOnRethrowsWhatTheTaskThrew) {
  Runtime runtime(1);
  EXPECT_THROW(runtime.block_on([]() -> int { throw std::runtime_error("boom"); }),
               std::runtime_error);
  EXPECT_EQ(runtime.block_on([] { return 7; }), 7);  // the worker survived
}

Task<int> add_one(Task<int> inner) { co_return co_await std::move(inner) + 1; }
Task<int> seven() { co_return 7; }
Task<int> fails() {
  throw std::runtime_error("boom");
  co_return 0;
}

TEST(RuntimeTest, TasksHandTheirValueOrWhatTheyThrewToTheAwaitingTask) {
  Runtime runtime(1);
  EXPECT_EQ(runtime.block_on(add_one(add_one(seven()))), 9);
  EXPECT_THROW(runtime.block_on(add_one(fails())), std::runtime_error);
  std::promise<int> spawned;
  runtime.spawn(add_one(seven()), [&spawned](int value) { spawned.set_value(value); });
  EXPECT_EQ(spawned.get_future().get(), 8);
}

TEST(RuntimeTest, DestroyingTheRuntimeWaitsForSpawnedTasks) {
  std::atomic<int> done = 0;
  {
    Runtime runtime(3);
    for (int i = 0; i < 20; ++i) {
      runtime.spawn([&done] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++done;
      });
    }
  }
  EXPECT_EQ(done, 20);
}

TEST(RuntimeTest, TheGlobalRuntimeKeepsServingWhileManyTasksAreBlocked) {
  // Fifteen tasks block until a later task releases them: the global pool must have room for
  // all of them at once (a command may block in the system, opening a link, say).
  constexpr int kBlocked = 15;
  std::latch started(kBlocked);
  std::mutex mutex;
  std::condition_variable released_cv;
  bool released = false;
  std::atomic<int> finished = 0;
  for (int i = 0; i < kBlocked; ++i) {
    global().spawn([&] {
      started.count_down();
      std::unique_lock lock(mutex);
      released_cv.wait(lock, [&] { return released; });
      ++finished;
    });
  }
  started.wait();
  global().block_on([&] {
    std::lock_guard lock(mutex);
    released = true;
    released_cv.notify_all();
  });
  while (finished < kBlocked) std::this_thread::yield();
  EXPECT_EQ(finished, kBlocked);
}

}  // namespace
}  // namespace quillnest::runtime
