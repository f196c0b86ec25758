#include "runtime/runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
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
  // all of them at once (commands block while they wait for a pooled connection).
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
