#include "runtime/runtime.h"

#include <algorithm>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <thread>

namespace quillnest::runtime {

struct Runtime::Impl {
  explicit Impl(unsigned threads) : pool(threads) {}
  asio::thread_pool pool;
};

Runtime::Runtime(unsigned threads)
    : threads_(std::max(1u, threads)), impl_(std::make_unique<Impl>(threads_)) {}

Runtime::~Runtime() { impl_->pool.join(); }

void Runtime::spawn(std::function<void()> task) { asio::post(impl_->pool, std::move(task)); }

void Runtime::resume(std::coroutine_handle<> coroutine) {
  asio::post(impl_->pool, [coroutine] { coroutine.resume(); });
}

Runtime& global() {
  // Leaked on purpose: command tasks may still be running while static destructors run at exit.
  // Tasks do not wait for the database on these threads; the spare ones serve calls that block
  // in the system (opening a link, writing an export).
  static Runtime* runtime = new Runtime(std::max(16u, 2 * std::thread::hardware_concurrency()));
  return *runtime;
}

}  // namespace quillnest::runtime
