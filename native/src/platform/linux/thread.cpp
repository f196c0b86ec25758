/*
 * Runs a function on a new pthread with a chosen stack size and blocks until it ends. The thread
 * takes its name and body from a struct on the caller's stack, which stays alive because the
 * caller joins before returning.
 */
#include "platform/thread.h"

#include <pthread.h>

#include <cstring>

namespace quillnest::platform {
namespace {

struct Start {
  std::string name;
  std::function<void()> body;
};

void* run_start(void* data) {
  auto* start = static_cast<Start*>(data);
  // The kernel keeps at most 15 characters of a thread's name.
  pthread_setname_np(pthread_self(), start->name.substr(0, 15).c_str());
  start->body();
  return nullptr;
}

}  // namespace

tl::expected<void, std::string> run_on_thread(std::string_view name, std::size_t stack_size,
                                              std::function<void()> body) {
  Start start{std::string(name), std::move(body)};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int error = pthread_attr_setstacksize(&attributes, stack_size);
  pthread_t thread{};
  if (error == 0) error = pthread_create(&thread, &attributes, run_start, &start);
  pthread_attr_destroy(&attributes);
  // pthread calls return their error code instead of setting errno; a refused stack size lands
  // here without a thread being created.
  if (error != 0) return tl::unexpected(std::string(std::strerror(error)));
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace quillnest::platform
