#pragma once

#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace quillnest::runtime {

// The process-wide pool of worker threads on which set-up and every command task run.
// Tasks may block (a statement waiting for a pooled connection, say): the pool is sized so that
// a burst of blocked tasks never starves the others.
class Runtime {
 public:
  explicit Runtime(unsigned threads);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Runs `task` on a worker thread; nobody waits for it. `task` must not throw.
  void spawn(std::function<void()> task);

  // Runs `task` on a worker thread and waits for its result. Must not be called from a worker
  // thread of this runtime.
  template <class F>
  auto block_on(F task) -> std::invoke_result_t<F> {
    using R = std::invoke_result_t<F>;
    auto work = std::make_shared<std::packaged_task<R()>>(std::move(task));
    std::future<R> done = work->get_future();
    spawn([work] { (*work)(); });
    return done.get();
  }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The shell's global runtime, created on first use and alive until the process ends.
Runtime& global();

}  // namespace quillnest::runtime
