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

namespace quillnest::db {
namespace detail {
namespace {

using Clock = Connection::Clock;
constexpr const char* kTimedOut = "pool timed out while waiting for an open connection";

struct IdleConnection {
  std::unique_ptr<Connection> connection;
  Clock::time_point since;
};

// A request queued for a connection. It is granted either a connection or, with `connection`
// left empty, the right to open one (a free place under the limit).
struct Waiter {
  std::condition_variable granted_cv;
  bool granted = false;
  std::unique_ptr<Connection> connection;
};

}  // namespace

// Slots: `open_count` counts every connection that is idle, lent or being opened, so it never
// exceeds the limit. A request that holds a slot either has its connection or opens one.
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
  }

  bool expired(const Connection& connection, Clock::time_point now) const {
    return now - connection.opened_at() >= options.max_lifetime;
  }

  // Gives up one slot: to the first waiter, which then opens a connection, or back to the pool.
  void free_slot_locked() {
    if (!waiters.empty()) {
      Waiter* first = waiters.front();
      waiters.pop_front();
      first->granted = true;
      first->granted_cv.notify_one();
    } else {
      --open_count;
    }
  }

  tl::expected<std::unique_ptr<Connection>, std::string> acquire() {
    const auto deadline = Clock::now() + options.acquire_timeout;
    std::unique_ptr<Connection> connection;
    {
      std::unique_lock lock(mutex);
      bool have_slot = false;
      if (waiters.empty()) {
        if (!idle.empty()) {
          connection = std::move(idle.front().connection);
          idle.pop_front();
          have_slot = true;
        } else if (open_count < options.max_connections) {
          ++open_count;
          have_slot = true;
        }
      }
      if (!have_slot) {
        Waiter waiter;
        waiters.push_back(&waiter);
        if (!waiter.granted_cv.wait_until(lock, deadline, [&] { return waiter.granted; })) {
          waiters.erase(std::find(waiters.begin(), waiters.end(), &waiter));
          return tl::unexpected(std::string(kTimedOut));
        }
        connection = std::move(waiter.connection);
      }
    }
    // Holding a slot now: check what we were given, else open a connection in its place.
    while (connection) {
      if (!expired(*connection, Clock::now()) && connection->ping()) return connection;
      connection.reset();
      std::lock_guard lock(mutex);
      if (!idle.empty()) {
        connection = std::move(idle.front().connection);
        idle.pop_front();
        free_slot_locked();  // the closed one's slot: the idle one has its own
      }
    }
    auto opened = Connection::open(options);
    if (!opened) {
      std::lock_guard lock(mutex);
      free_slot_locked();
    }
    return opened;
  }

  void release(std::unique_ptr<Connection> connection) {
    const auto now = Clock::now();
    if (expired(*connection, now) || !connection->alive()) {
      connection.reset();
      std::lock_guard lock(mutex);
      free_slot_locked();
      return;
    }
    std::lock_guard lock(mutex);
    if (!waiters.empty()) {
      Waiter* first = waiters.front();
      waiters.pop_front();
      first->connection = std::move(connection);
      first->granted = true;
      first->granted_cv.notify_one();
      return;
    }
    // Most recently returned first, so that under light load the others reach the idle time-out.
    const auto due =
        std::min(now + options.idle_timeout, connection->opened_at() + options.max_lifetime);
    idle.push_front({std::move(connection), now});
    // Wake the upkeep only when this connection falls due before its next round.
    if (due < upkeep_due) upkeep_wake.notify_one();
  }

  // Closes idle connections past the idle time-out or the maximum lifetime, on its own
  // schedule, so a pool left alone ends up holding no connection.
  void run_upkeep() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      const auto now = Clock::now();
      std::vector<std::unique_ptr<Connection>> closing;
      std::optional<Clock::time_point> next;
      for (auto it = idle.begin(); it != idle.end();) {
        const auto idle_end = it->since + options.idle_timeout;
        const auto life_end = it->connection->opened_at() + options.max_lifetime;
        if (now >= idle_end || now >= life_end) {
          closing.push_back(std::move(it->connection));
          it = idle.erase(it);
          free_slot_locked();
        } else {
          next = std::min(next.value_or(Clock::time_point::max()), std::min(idle_end, life_end));
          ++it;
        }
      }
      if (!closing.empty()) {
        lock.unlock();
        closing.clear();
        lock.lock();
        continue;
      }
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
  std::deque<Waiter*> waiters;  // first come, first served
  std::size_t open_count = 0;
  bool stopping = false;
  std::condition_variable upkeep_wake;
  Clock::time_point upkeep_due = Clock::time_point::min();  // when the sleeping upkeep wakes
  std::thread upkeep;
};

namespace {

// A connection lent for one statement; it goes back to the pool when the lease ends.
class Lease {
 public:
  Lease(PoolState& state, std::unique_ptr<Connection> connection)
      : state_(state), connection_(std::move(connection)) {}
  ~Lease() { state_.release(std::move(connection_)); }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;

  Connection& operator*() const { return *connection_; }

 private:
  PoolState& state_;
  std::unique_ptr<Connection> connection_;
};

tl::expected<ResultSet, std::string> run(PoolState& state, std::string_view sql, const Binds& binds,
                                         bool collect_rows) {
  auto connection = state.acquire();
  if (!connection) return tl::unexpected(std::move(connection.error()));
  Lease lease(state, std::move(*connection));
  return (*lease).run(sql, binds, collect_rows);
}

}  // namespace
}  // namespace detail

tl::expected<DatabasePool, std::string> DatabasePool::open(PoolOptions options) {
  auto state = std::make_shared<detail::PoolState>(std::move(options));
  auto first = state->acquire();
  if (!first) return tl::unexpected(std::move(first.error()));
  state->release(std::move(*first));
  return DatabasePool(std::move(state));
}

tl::expected<void, std::string> DatabasePool::execute(std::string_view sql, Binds binds) const {
  auto result = detail::run(*state_, sql, binds, false);
  if (!result) return tl::unexpected(std::move(result.error()));
  return {};
}

tl::expected<ResultSet, std::string> DatabasePool::fetch_all(std::string_view sql,
                                                             Binds binds) const {
  return detail::run(*state_, sql, binds, true);
}

std::size_t DatabasePool::open_connections() const {
  std::lock_guard lock(state_->mutex);
  return state_->open_count;
}

}  // namespace quillnest::db
