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

Runtime::Runtime(unsigned threads) : impl_(std::make_unique<Impl>(std::max(1u, threads))) {}

Runtime::~Runtime() { impl_->pool.join(); }

void Runtime::spawn(std::function<void()> task) { asio::post(impl_->pool, std::move(task)); }

Runtime& global() {
  // Leaked on purpose: command tasks may still be running while static destructors run at exit.
  static Runtime* runtime = new Runtime(std::max(16u, 2 * std::thread::hardware_concurrency()));
  return *runtime;
}

}  // namespace quillnest::runtime
