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
#include <vector>

#include "db/result_set.h"
#include "db/row.h"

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
}

template <class T>
class Pending;

// The outcome of one statement, handed to whoever asked for it.
using StatementDone = std::function<void(tl::expected<ResultSet, std::string>)>;

// Sees one row of a stepping statement; a failure it returns ends the statement with that text.
using RowVisitor = std::function<tl::expected<void, std::string>(const StepRow&)>;

// The shared handle to the connection pool: copies share one pool, which is safe to use from
// any thread. Each connection has a worker thread that alone uses its SQLite handle; every
// statement borrows one connection and gives it back when it has finished. A statement without
// a free connection waits in the pool's first-come-first-served queue, holding no thread, for up
// to the acquire time-out. Errors are "error returned from database: (code: N) message",
// "pool timed out while waiting for an open connection", or the layer's own description.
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

  // Queues one statement: `done` receives its outcome exactly once, on a thread of the pool,
  // after the connection is back in the pool. `sql`, `binds`, `visit` (rows go to it, when
  // given, instead of being collected), `batch` (when given, the statement runs as
  // execute_batch does, once per element, and `binds` is not used) and a handle to the pool
  // must stay alive until then.
  void submit(std::string_view sql, const Binds& binds, bool collect_rows, StatementDone done,
              const RowVisitor* visit = nullptr, const std::vector<Binds>* batch = nullptr) const;

  // Connections open right now (idle or lent); for tests and upkeep checks.
  std::size_t open_connections() const;

 private:
  explicit DatabasePool(std::shared_ptr<detail::PoolState> state) : state_(std::move(state)) {}
  std::shared_ptr<detail::PoolState> state_;
};

namespace detail {
// Resumes `coroutine` on the global runtime; kept out of line so this header needs no runtime.
void resume_on_runtime(std::coroutine_handle<> coroutine);
// Waits on the calling thread for one submitted statement.
tl::expected<ResultSet, std::string> wait_for(const DatabasePool& pool, std::string_view sql,
                                              const Binds& binds, bool collect_rows,
                                              const RowVisitor* visit,
                                              const std::vector<Binds>* batch);
}  // namespace detail

// A statement not yet sent: awaiting it (or wait()) sends it and gives its outcome, a
// ResultSet for fetch_all and nothing for execute. Awaited, the task resumes on the global
// runtime once the statement has finished and its connection is back.
template <class T>
class [[nodiscard]] Pending {
 public:
  using Result = tl::expected<T, std::string>;

  Pending(DatabasePool pool, std::string_view sql, Binds binds, const RowVisitor* visit = nullptr)
      : pool_(std::move(pool)), sql_(sql), binds_(std::move(binds)), visit_(visit) {}
  Pending(DatabasePool pool, std::string_view sql, std::vector<Binds> batch)
      : pool_(std::move(pool)), sql_(sql), batch_(std::move(batch)) {}

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> awaiting) {
    // Nothing of this object may be touched after submit: the task may already be running on.
    pool_.submit(
        sql_, binds_, kCollect,
        [this, awaiting](auto outcome) {
          outcome_.emplace(std::move(outcome));
          detail::resume_on_runtime(awaiting);
        },
        visit_, batch_ ? &*batch_ : nullptr);
  }
  Result await_resume() { return convert(std::move(*outcome_)); }

  // Blocks the calling thread until the statement has finished.
  Result wait() && {
    return convert(
        detail::wait_for(pool_, sql_, binds_, kCollect, visit_, batch_ ? &*batch_ : nullptr));
  }

 private:
  static constexpr bool kCollect = !std::is_void_v<T>;

  static Result convert(tl::expected<ResultSet, std::string>&& outcome) {
    if constexpr (std::is_void_v<T>) {
      if (!outcome) return tl::unexpected(std::move(outcome.error()));
      return {};
    } else {
      return std::move(outcome);
    }
  }

  DatabasePool pool_;  // keeps the pool alive while the statement is out
  std::string_view sql_;
  Binds binds_;
  const RowVisitor* visit_ = nullptr;
  std::optional<std::vector<Binds>> batch_;
  std::optional<tl::expected<ResultSet, std::string>> outcome_;
};

inline Pending<void> DatabasePool::execute(std::string_view sql, Binds binds) const {
  return {*this, sql, std::move(binds)};
}

inline Pending<ResultSet> DatabasePool::fetch_all(std::string_view sql, Binds binds) const {
  return {*this, sql, std::move(binds)};
}

inline Pending<void> DatabasePool::execute_batch(std::string_view sql,
                                                 std::vector<Binds> batch) const {
  return {*this, sql, std::move(batch)};
}

inline Pending<void> DatabasePool::for_each_row(std::string_view sql,
                                                const RowVisitor& visit) const {
  return {*this, sql, {}, &visit};
}

}  // namespace quillnest::db
