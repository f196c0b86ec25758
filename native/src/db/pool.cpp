#include "db/pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "db/connection.h"
#include "runtime/runtime.h"

namespace quillnest::db {
namespace detail {
namespace {

using Clock = Connection::Clock;
constexpr const char* kTimedOut = "pool timed out while waiting for an open connection";

struct IdleConnection {
  std::unique_ptr<Connection> connection;
  Clock::time_point since;
};

// A statement on its way to a connection.
struct Request {
  std::string_view sql;
  const Binds* binds;
  bool collect_rows;
  StatementDone done;
  Clock::time_point deadline;  // set when it starts to wait
  const RowVisitor* visit = nullptr;
  const std::vector<Binds>* batch = nullptr;
};

}  // namespace

// Slots: `open_count` counts every connection that is idle, lent or being opened, so it never
// exceeds the limit. A request granted a slot either has its connection or opens one. Nothing
// here blocks for a statement: a lent connection runs the request on its worker, which gives
// the connection back (to the first waiter, or idle) before it reports the outcome.
struct PoolState {
  explicit PoolState(PoolOptions pool_options) : options(std::move(pool_options)) {
    upkeep = std::thread([this] { run_upkeep(); });
  }

  ~PoolState() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    upkeep_wake.notify_all();
    upkeep.join();
    idle.clear();
    retiring.clear();
  }

  bool expired(const Connection& connection, Clock::time_point now) const {
    return now - connection.opened_at() >= options.max_lifetime;
  }

  void submit(Request request) {
    std::unique_ptr<Connection> connection;
    {
      std::lock_guard lock(mutex);
      const auto now = Clock::now();
      if (waiters.empty()) {
        // Idle ones past their lifetime are closed rather than lent.
        while (!connection && !idle.empty()) {
          connection = std::move(idle.front().connection);
          idle.pop_front();
          if (expired(*connection, now)) retire_locked(std::move(connection));
        }
        if (!connection && open_count < options.max_connections) {
          ++open_count;
        } else if (!connection) {
          request.deadline = now + options.acquire_timeout;
          waiters.push_back(std::move(request));
          // The first waiter's deadline is the earliest: the upkeep keeps the clock.
          if (waiters.size() == 1) upkeep_wake.notify_one();
          return;
        }
      } else {
        request.deadline = now + options.acquire_timeout;
        waiters.push_back(std::move(request));
        return;
      }
    }
    if (connection) {
      lend(std::move(connection), std::move(request));
    } else {
      open_for(std::move(request));
    }
  }

  // The job that runs `request` on the connection it is given and then gives it back.
  Connection::Job job_for(Request request) {
    return [this, request = std::move(request)](Connection& connection) {
      auto outcome = request.batch ? connection.run_batch(request.sql, *request.batch)
                                   : connection.run(request.sql, *request.binds,
                                                    request.collect_rows, request.visit);
      release(std::unique_ptr<Connection>(&connection));
      request.done(std::move(outcome));
    };
  }

  // Opens a connection in a slot the request holds; its worker runs the request first.
  void open_for(Request request) {
    // From here the job owns the connection, as it does any connection it is lent.
    Connection::start(options, job_for(std::move(request))).release();
  }

  // Lends `connection` (whose slot the request holds) to `request`. An idle connection whose
  // worker no longer takes jobs is closed and a new one opened in its place.
  void lend(std::unique_ptr<Connection> connection, Request request) {
    Connection::Job job = job_for(std::move(request));
    if (connection->alive() && connection->submit(job)) {
      connection.release();  // the job owns it now
      return;
    }
    {
      std::lock_guard lock(mutex);
      retire_locked(std::move(connection));
      ++open_count;  // retire_locked gave the slot up; the request keeps it
    }
    Connection::start(options, std::move(job)).release();
  }

  // Called on the connection's worker when a statement has finished with it.
  void release(std::unique_ptr<Connection> connection) {
    const auto now = Clock::now();
    std::optional<Request> next;
    bool reuse = false;
    {
      std::lock_guard lock(mutex);
      const bool usable = !expired(*connection, now) && connection->alive();
      if (!waiters.empty()) {
        next = std::move(waiters.front());
        waiters.pop_front();
        reuse = usable;
      }
      if (!usable) {
        // Its slot goes on to the next waiter, if any, which opens a connection of its own.
        if (next) ++open_count;
        retire_locked(std::move(connection));
      } else if (!next) {
        // Most recently returned first, so that under light load the others reach the idle
        // time-out.
        const auto due =
            std::min(now + options.idle_timeout, connection->opened_at() + options.max_lifetime);
        idle.push_front({std::move(connection), now});
        // Wake the upkeep only when this connection falls due before its next round.
        if (due < upkeep_due) upkeep_wake.notify_one();
      }
    }
    if (!next) return;
    if (reuse) {
      lend(std::move(connection), std::move(*next));
    } else {
      open_for(std::move(*next));
    }
  }

  // Hands a connection to the upkeep to close (never on its own worker) and frees its slot.
  void retire_locked(std::unique_ptr<Connection> connection) {
    retiring.push_back(std::move(connection));
    --open_count;
    upkeep_wake.notify_one();
  }

  // Closes retired connections and idle ones past the idle time-out or the maximum lifetime, and
  // fails the requests that have waited past the acquire time-out, on its own schedule, so a
  // pool left alone ends up holding no connection.
  void run_upkeep() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      const auto now = Clock::now();
      std::vector<std::unique_ptr<Connection>> closing = std::move(retiring);
      retiring.clear();
      std::optional<Clock::time_point> next;
      for (auto it = idle.begin(); it != idle.end();) {
        const auto idle_end = it->since + options.idle_timeout;
        const auto life_end = it->connection->opened_at() + options.max_lifetime;
        if (now >= idle_end || now >= life_end) {
          closing.push_back(std::move(it->connection));
          it = idle.erase(it);
          --open_count;  // no waiter to pass it to: a waiter never waits beside an idle one
        } else {
          next = std::min(next.value_or(Clock::time_point::max()), std::min(idle_end, life_end));
          ++it;
        }
      }
      std::vector<Request> timed_out;
      while (!waiters.empty() && waiters.front().deadline <= now) {
        timed_out.push_back(std::move(waiters.front()));
        waiters.pop_front();
      }
      if (!closing.empty() || !timed_out.empty()) {
        lock.unlock();
        closing.clear();
        for (Request& request : timed_out) request.done(tl::unexpected(std::string(kTimedOut)));
        timed_out.clear();
        lock.lock();
        continue;
      }
      if (!waiters.empty())
        next = std::min(next.value_or(Clock::time_point::max()), waiters.front().deadline);
      upkeep_due = next.value_or(Clock::time_point::max());
      if (next) {
        upkeep_wake.wait_until(lock, *next);
      } else {
        upkeep_wake.wait(lock);
      }
      upkeep_due = Clock::time_point::min();  // awake: it looks at every idle one again
    }
  }

  const PoolOptions options;
  std::mutex mutex;
  std::deque<IdleConnection> idle;
  std::deque<Request> waiters;  // first come, first served; so the earliest deadline is first
  std::vector<std::unique_ptr<Connection>> retiring;  // for the upkeep to close
  std::size_t open_count = 0;
  bool stopping = false;
  std::condition_variable upkeep_wake;
  Clock::time_point upkeep_due = Clock::time_point::min();  // when the sleeping upkeep wakes
  std::thread upkeep;
};

void resume_on_runtime(std::coroutine_handle<> coroutine) { runtime::global().resume(coroutine); }

tl::expected<ResultSet, std::string> wait_for(const DatabasePool& pool, std::string_view sql,
                                              const Binds& binds, bool collect_rows,
                                              const RowVisitor* visit,
                                              const std::vector<Binds>* batch) {
  struct Outcome {
    std::mutex mutex;
    std::condition_variable ready;
    std::optional<tl::expected<ResultSet, std::string>> value;
  };
  auto outcome = std::make_shared<Outcome>();
  pool.submit(
      sql, binds, collect_rows,
      [outcome](tl::expected<ResultSet, std::string> result) {
        std::lock_guard lock(outcome->mutex);
        outcome->value.emplace(std::move(result));
        outcome->ready.notify_one();
      },
      visit, batch);
  std::unique_lock lock(outcome->mutex);
  outcome->ready.wait(lock, [&] { return outcome->value.has_value(); });
  return std::move(*outcome->value);
}

}  // namespace detail

tl::expected<DatabasePool, std::string> DatabasePool::open(PoolOptions options) {
  DatabasePool pool(std::make_shared<detail::PoolState>(std::move(options)));
  // An empty statement opens the first connection, which then goes back idle.
  if (auto first = pool.execute({}).wait(); !first) return tl::unexpected(std::move(first.error()));
  return pool;
}

void DatabasePool::submit(std::string_view sql, const Binds& binds, bool collect_rows,
                          StatementDone done, const RowVisitor* visit,
                          const std::vector<Binds>* batch) const {
  // A copy, so that the pool outlives this call even if the statement's outcome, reported on
  // another thread, lets the caller drop its own handle meanwhile.
  const std::shared_ptr<detail::PoolState> state = state_;
  state->submit({sql, &binds, collect_rows, std::move(done), {}, visit, batch});
}

std::size_t DatabasePool::open_connections() const {
  std::lock_guard lock(state_->mutex);
  return state_->open_count;
}

}  // namespace quillnest::db
