#include "app/context_thread.h"

#include <pthread.h>

#include <cstring>
#include <optional>

namespace quillnest::app {
namespace {

struct Job {
  EmbeddedAssets assets;
  std::optional<Context> context;  // empty when creation ended abnormally
};

void* run_job(void* data) {
  auto* job = static_cast<Job*>(data);
  pthread_setname_np(pthread_self(), "gen-context");
  try {
    job->context.emplace(context_thread_main(std::move(job->assets)));
  } catch (...) {
    // Nothing to report beyond the abnormal end itself; the joiner sees the empty slot.
  }
  return nullptr;
}

}  // namespace

tl::expected<Context, ContextThreadError> create_context_on_thread(EmbeddedAssets assets) {
  Job job{std::move(assets), std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int error = pthread_attr_setstacksize(&attributes, kContextThreadStack);
  pthread_t thread{};
  if (error == 0) error = pthread_create(&thread, &attributes, run_job, &job);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    return tl::unexpected(
        ContextThreadError{ContextThreadError::Kind::kCannotStart, std::strerror(error)});
  }
  pthread_join(thread, nullptr);
  if (!job.context)
    return tl::unexpected(ContextThreadError{ContextThreadError::Kind::kFailed, ""});
  return std::move(*job.context);
}

}  // namespace quillnest::app
