#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tl/expected.hpp>
#include <vector>

#include "db/pool.h"
#include "db/result_set.h"

namespace quillnest::db::detail {

// "error returned from database: (code: N) message", the form every SQLite failure takes.
std::string database_error(int extended_code, std::string_view message);

// One SQLite connection and the worker thread that alone uses its handle. Jobs from other
// threads are queued and run on the worker one at a time, in order; nobody waits for them.
// Destroying the connection lets the worker finish the jobs already queued, then it finalises
// its statements and closes the handle. Never destroy a connection on its own worker.
class Connection {
 public:
  using Clock = std::chrono::steady_clock;
  using Job = std::function<void(Connection&)>;

  // Starts the worker, which opens the file and sets the connection up (busy time-out, foreign
  // keys) and then runs `first`. When the opening fails the worker runs `first` alone (its
  // statements get the opening's error) and stops.
  static std::unique_ptr<Connection> start(const PoolOptions& options, Job first);

  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Queues `job`, moving it, unless the worker has stopped: then `job` is left as it was and
  // false is returned.
  bool submit(Job& job);

  // Worker only: runs `request` (its rows go where its kind says) and gives its outcome. An
  // empty statement text runs nothing and succeeds once the connection is open.
  tl::expected<ResultSet, std::string> run(const Request& request);

  // Worker only: whether `sql` writes to the database (any of its statements does), as SQLite
  // tells from its prepared form, which is kept for the statement's run; or why it cannot be
  // prepared.
  tl::expected<bool, std::string> writes(std::string_view sql);

  // False once the worker has stopped or the opening failed; answers without a round trip.
  bool alive();

  Clock::time_point opened_at() const { return opened_at_; }

 private:
  explicit Connection(std::size_t cache_capacity);

  void serve(const PoolOptions& options);

  // A read job's statement (ReadSession::for_each_row).
  friend class db::ReadSession;
  tl::expected<void, std::string> read_rows(std::string_view sql, const Binds& binds,
                                            const RowVisitor& visit);

  struct Handle;
  std::unique_ptr<Handle> handle_;  // the SQLite handle and its statements: worker only

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::atomic<std::size_t> pending_ = 0;  // jobs_.size(), readable without the lock
  bool stopping_ = false;                 // set by the destructor
  bool stopped_ = false;                  // the worker has left its loop, or never opened
  std::string open_error_;                // why the opening failed: worker only
  Clock::time_point opened_at_;
  std::thread worker_;
};

}  // namespace quillnest::db::detail
