#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <tl/expected.hpp>

#include "db/pool.h"
#include "db/result_set.h"

namespace quillnest::db::detail {

// "error returned from database: (code: N) message", the form every SQLite failure takes.
std::string database_error(int extended_code, std::string_view message);

// One SQLite connection and the worker thread that alone uses its handle. Requests from other
// threads are queued and run one at a time, in order; each call blocks until its request has
// run. Destroying the connection stops the worker, which finalises its statements and closes
// the handle.
class Connection {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts the worker, opens the file and sets the connection up (busy time-out, foreign keys)
  // before it serves anything else.
  static tl::expected<std::unique_ptr<Connection>, std::string> open(const PoolOptions& options);

  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs `sql` with `binds` on ?1, ?2, ... and, when `collect_rows`, returns every result row.
  tl::expected<ResultSet, std::string> run(std::string_view sql, const Binds& binds,
                                           bool collect_rows);

  // A request that does nothing: true when the worker answered it.
  bool ping();

  // False once the worker has left its loop; answers without a round trip to the worker.
  bool alive();

  Clock::time_point opened_at() const { return opened_at_; }

 private:
  explicit Connection(std::size_t cache_capacity);

  // Queues `job` for the worker; false when the worker has stopped.
  bool submit(std::function<void()> job);
  void serve(const PoolOptions& options, std::function<void(std::string)> opened);

  struct Handle;
  std::unique_ptr<Handle> handle_;  // the SQLite handle and its statements: worker only

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::atomic<std::size_t> pending_ = 0;  // jobs_.size(), readable without the lock
  bool stopping_ = false;                 // set by the destructor
  bool stopped_ = false;                  // the worker has left its loop
  Clock::time_point opened_at_;
  std::thread worker_;
};

}  // namespace quillnest::db::detail
