#pragma once

#include <coroutine>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

#include "runtime/task.h"

namespace quillnest::runtime {

// The process-wide pool of worker threads on which set-up and every command task run. A task
// that waits for the database suspends (see Task) and gives its thread back, so a burst of
// waiting commands never delays a call that needs no database.
class Runtime {
 public:
  explicit Runtime(unsigned threads);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  unsigned threads() const { return threads_; }

  // Runs `task` on a worker thread; nobody waits for it. `task` must not throw.
  void spawn(std::function<void()> task);

  // Resumes a suspended coroutine on a worker thread.
  void resume(std::coroutine_handle<> coroutine);

  // Starts `task` on a worker thread and hands its value to `done` on whichever thread finishes
  // it. Neither may throw.
  template <class T, class Done>
  void spawn(Task<T> task, Done done) {
    auto driver = detail::drive(
        std::move(task),
        [done = std::move(done)](std::optional<T>&& value, std::exception_ptr error) mutable {
          if (error) std::terminate();
          done(std::move(*value));
        });
    resume(driver.handle);
  }

  // Runs `task` on a worker thread and waits for its result. Must not be called from a worker
  // thread of this runtime.
  template <class F>
  requires std::is_invocable_v<F>
  auto block_on(F task) -> std::invoke_result_t<F> {
    using R = std::invoke_result_t<F>;
    auto work = std::make_shared<std::packaged_task<R()>>(std::move(task));
    std::future<R> done = work->get_future();
    spawn([work] { (*work)(); });
    return done.get();
  }

  // Runs the coroutine `task` to its end and returns its value (or rethrows what it threw).
  // Must not be called from a worker thread of this runtime.
  template <class T>
  T block_on(Task<T> task) {
    std::promise<T> promise;
    std::future<T> result = promise.get_future();
    auto driver = detail::drive(std::move(task),
                                [&promise](std::optional<T>&& value, std::exception_ptr error) {
                                  if (error) {
                                    promise.set_exception(error);
                                  } else {
                                    promise.set_value(std::move(*value));
                                  }
                                });
    resume(driver.handle);
    return result.get();
  }

 private:
  struct Impl;
  unsigned threads_;
  std::unique_ptr<Impl> impl_;
};

// The shell's global runtime, created on first use and alive until the process ends.
Runtime& global();

}  // namespace quillnest::runtime
