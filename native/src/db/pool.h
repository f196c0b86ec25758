#pragma once

#include <chrono>
#include <coroutine>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "db/result_set.h"
#include "db/row.h"
#include "records/failure.h"

namespace quillnest::db {

// How connections are opened and lent. The program always uses the defaults; tests may shorten
// the time-outs.
struct PoolOptions {
  std::filesystem::path file;  // a plain path, opened read-write and created when missing
  std::size_t max_connections = 5;
  std::chrono::milliseconds busy_timeout{5000};
  std::chrono::milliseconds acquire_timeout{30000};
  std::chrono::milliseconds idle_timeout{600000};
  std::chrono::milliseconds max_lifetime{1800000};
  std::size_t statement_cache_capacity = 100;
};

namespace detail {
struct PoolState;
class Connection;
}  // namespace detail

template <class T>
class Pending;

// Sees one row of a stepping statement; a failure it returns ends the statement with that text.
using RowVisitor = std::function<tl::expected<void, std::string>(const StepRow&)>;

// Several reads on the one connection a read job is lent (DatabasePool::read_together). Used
// only inside the job, on the connection's worker thread.
class ReadSession {
 public:
  // Runs `sql`, which must only read, with `binds` and hands its rows to `visit` as for_each_row
  // does. A statement that would write fails instead of running.
  tl::expected<void, std::string> for_each_row(std::string_view sql, const RowVisitor& visit,
                                               const Binds& binds = {});

 private:
  friend class detail::Connection;
  explicit ReadSession(detail::Connection& connection) : connection_(connection) {}
  detail::Connection& connection_;
};

// Runs on a lent connection's worker thread and holds the connection meanwhile: it must not use
// the pool.
using ReadJob = std::function<tl::expected<void, std::string>(ReadSession&)>;

// What one request asks of the connection it is lent, one kind per way of running. Texts, the
// visitor and the job are referred to, not copied: they must outlive the request.
namespace request {
struct Execute {  // one statement, its rows dropped
  std::string_view sql;
  Binds binds;
};
struct FetchAll {  // one statement, every row collected
  std::string_view sql;
  Binds binds;
};
struct ForEachRow {  // one statement, each row handed to `visit` as it steps
  std::string_view sql;
  const RowVisitor* visit;
  Binds binds;
};
struct Batch {  // one statement once per element of `rows`, in one transaction
  std::string_view sql;
  std::vector<Binds> rows;
};
struct Reads {  // a job of several reads on one connection
  const ReadJob* job;
};
}  // namespace request

using Request = std::variant<request::Execute, request::FetchAll, request::ForEachRow,
                             request::Batch, request::Reads>;

// The outcome of one request, handed to whoever asked for it: the rows for FetchAll, an empty
// set for the others.
using RequestDone = std::function<void(tl::expected<ResultSet, std::string>)>;

// The shared handle to the connection pool: copies share one pool, which is safe to use from
// any thread. Each connection has a worker thread that alone uses its SQLite handle; every
// request borrows one connection and gives it back when it has finished. A request without a
// free connection waits in the pool's first-come-first-served queue, holding no thread, for up
// to the acquire time-out. A request that writes also waits, in the same order and under the
// same time-out, until no other request of the pool is writing: the pool's writers take the
// database's write lock one at a time instead of meeting each other in SQLite's busy handler,
// while reads go on beside them (and the readers that met one writer's commit go before the
// next writer). Whether a statement text writes is learnt from SQLite (sqlite3_stmt_readonly)
// when its first request is lent: one that writes goes back to wait as a writer, in its place.
// Batches write; read jobs read. Another process's lock is met with the busy time-out alone.
// Errors are "error returned from database: (code: N) message", "pool timed out while waiting
// for an open connection", or the layer's own description.
class DatabasePool {
 public:
  // Opens the pool and its first connection, which goes back idle; fails if that connection
  // cannot be opened and set up. Blocks the calling thread.
  static tl::expected<DatabasePool, std::string> open(PoolOptions options);

  // One statement, sent when the result is awaited (co_await inside a runtime task) or waited
  // for (wait(), on a thread that is not the runtime's). `sql` must outlive it.
  Pending<void> execute(std::string_view sql, Binds binds = {}) const;
  Pending<ResultSet> fetch_all(std::string_view sql, Binds binds = {}) const;

  // Runs `sql` once for each set of binds, in order, inside one transaction, as one job on one
  // connection's worker: the statement is prepared once and nobody waits between the rows. The
  // first failure rolls the whole batch back and gives its text; an empty batch runs nothing.
  Pending<void> execute_batch(std::string_view sql, std::vector<Binds> batch) const;

  // Hands every result row, in order, to `visit` while the statement steps, so that a large
  // result never stands in memory as rows. `visit` runs on the connection's worker thread and
  // holds the connection meanwhile: it must not use the pool. `visit` must outlive it too.
  Pending<void> for_each_row(std::string_view sql, const RowVisitor& visit) const;

  // Runs `job` as one request: one place in the queue, one connection, and no other request
  // between its statements on that connection. The job's failure is the outcome. `job` must
  // outlive it.
  Pending<void> read_together(const ReadJob& job) const;

  // Queues `request`: `done` receives its outcome exactly once, on a thread of the pool, after
  // the connection is back in the pool. `request` (and what it refers to) and a handle to the
  // pool must stay alive until then.
  void submit(const Request& request, RequestDone done) const;

  // Connections open right now (idle or lent); for tests and upkeep checks.
  std::size_t open_connections() const;

 private:
  explicit DatabasePool(std::shared_ptr<detail::PoolState> state) : state_(std::move(state)) {}
  std::shared_ptr<detail::PoolState> state_;
};

namespace detail {
// Resumes `coroutine` on the global runtime; kept out of line so this header needs no runtime.
void resume_on_runtime(std::coroutine_handle<> coroutine);
// Waits on the calling thread for one submitted request.
tl::expected<ResultSet, std::string> wait_for(const DatabasePool& pool, const Request& request);
}  // namespace detail

// A request not yet sent: awaiting it (or wait()) sends it and gives its outcome, a ResultSet
// for fetch_all and nothing for the others. Awaited, the task resumes on the global runtime
// once the request has finished and its connection is back.
template <class T>
class [[nodiscard]] Pending {
 public:
  using Result = tl::expected<T, std::string>;

  Pending(DatabasePool pool, Request request)
      : pool_(std::move(pool)), request_(std::move(request)) {}

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> awaiting) {
    // Nothing of this object may be touched after submit: the task may already be running on.
    pool_.submit(request_, [this, awaiting](auto outcome) {
      outcome_.emplace(std::move(outcome));
      detail::resume_on_runtime(awaiting);
    });
  }
  Result await_resume() { return convert(std::move(*outcome_)); }

  // Blocks the calling thread until the request has finished.
  Result wait() && { return convert(detail::wait_for(pool_, request_)); }

 private:
  static Result convert(tl::expected<ResultSet, std::string>&& outcome) {
    if constexpr (std::is_void_v<T>) {
      if (!outcome) return failure(std::move(outcome));
      return {};
    } else {
      return std::move(outcome);
    }
  }

  DatabasePool pool_;  // keeps the pool alive while the request is out
  Request request_;
  std::optional<tl::expected<ResultSet, std::string>> outcome_;
};

inline Pending<void> DatabasePool::execute(std::string_view sql, Binds binds) const {
  return {*this, request::Execute{sql, std::move(binds)}};
}

inline Pending<ResultSet> DatabasePool::fetch_all(std::string_view sql, Binds binds) const {
  return {*this, request::FetchAll{sql, std::move(binds)}};
}

inline Pending<void> DatabasePool::execute_batch(std::string_view sql,
                                                 std::vector<Binds> batch) const {
  return {*this, request::Batch{sql, std::move(batch)}};
}

inline Pending<void> DatabasePool::for_each_row(std::string_view sql,
                                                const RowVisitor& visit) const {
  return {*this, request::ForEachRow{sql, &visit, {}}};
}

inline Pending<void> DatabasePool::read_together(const ReadJob& job) const {
  return {*this, request::Reads{&job}};
}

}  // namespace quillnest::db
