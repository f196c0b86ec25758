#include "db/pool.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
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

// A request on its way to a connection.
struct Waiter {
  const Request* request;
  RequestDone done;
  bool writes = false;         // it waits, too, for the pool's writer to finish
  bool learns = false;         // its text is new to the pool: its connection tells if it writes
  std::uint64_t arrival = 0;   // its place in the one first-come-first-served order
  Clock::time_point deadline;  // when it stops waiting for a connection
};

// The statement text whose writing a request tells the pool, if any.
std::string_view text_of(const Request& request) {
  return std::visit(
      [](const auto& kind) -> std::string_view {
        if constexpr (requires { kind.sql; }) {
          return kind.sql;
        } else {
          return {};
        }
      },
      request);
}

// Looks texts up without copying them.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

// Texts the pool keeps its knowledge of; past that it starts afresh (the program's own texts
// are a few dozen, tests make up more).
constexpr std::size_t kKnownTextsLimit = 512;

}  // namespace

// Slots: `open_count` counts every connection that is idle, lent or being opened, so it never
// exceeds the limit. A request granted a slot either has its connection or opens one. Nothing
// here blocks for a statement: a lent connection runs the request on its worker, which gives
// the connection back (to the first waiter that may go, or idle) before it reports the outcome.
//
// Writers: at most one request that writes holds a connection at a time (`writing`). Readers and
// writers wait in queues of their own, each in arrival order; a connection that comes back goes
// to whichever of the two at the front arrived first, the writer only when none is writing. So
// every request keeps its place among those it waits with, a reader never waits for the writer
// and waiting writers hold no connection that a reader could use. What holds between calls:
// when a connection could be had (an idle one, or a free slot), no reader is waiting and no
// writer could go.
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

  // Whether `waiter`'s request writes, as far as the pool knows. A text it does not know yet
  // goes as a reader: its connection prepares it and, should it write, sends it back to wait
  // as a writer in its place of arrival (see job_for).
  void classify_locked(Waiter& waiter) const {
    std::visit(
        [&](const auto& kind) {
          using Kind = std::decay_t<decltype(kind)>;
          if constexpr (std::is_same_v<Kind, request::Batch>) {
            waiter.writes = !kind.rows.empty();
          } else if constexpr (std::is_same_v<Kind, request::Reads>) {
            waiter.writes = false;
          } else if (kind.sql.empty()) {
            waiter.writes = false;
          } else if (auto known = known_texts.find(kind.sql); known != known_texts.end()) {
            waiter.writes = known->second;
          } else {
            waiter.writes = false;
            waiter.learns = true;
          }
        },
        *waiter.request);
  }

  void learn_locked(std::string_view sql, bool writes) {
    if (known_texts.size() >= kKnownTextsLimit) known_texts.clear();
    known_texts.emplace(std::string(sql), writes);
  }

  bool no_waiters_locked() const { return readers.empty() && writers.empty(); }

  // The next waiter to be lent a connection, taken out of its queue, or nothing.
  std::optional<Waiter> next_waiter_locked() {
    const bool writer_may_go = !writing && !writers.empty();
    std::deque<Waiter>* from = nullptr;
    if (writer_may_go && (readers.empty() || writers.front().arrival < readers.front().arrival)) {
      from = &writers;
    } else if (!readers.empty()) {
      from = &readers;
    }
    if (!from) return std::nullopt;
    std::optional<Waiter> next(std::move(from->front()));
    from->pop_front();
    if (next->writes) writing = true;
    return next;
  }

  void submit(Waiter waiter) {
    std::unique_ptr<Connection> connection;
    {
      std::lock_guard lock(mutex);
      const auto now = Clock::now();
      classify_locked(waiter);
      waiter.arrival = arrivals++;
      waiter.deadline = now + options.acquire_timeout;
      // Those waiting already go first; a writer also waits while another writes.
      const bool may_go = waiter.writes ? !writing && writers.empty() : readers.empty();
      bool slot = false;
      if (may_go) {
        // Idle ones past their lifetime are closed rather than lent.
        while (!connection && !idle.empty()) {
          connection = std::move(idle.front().connection);
          idle.pop_front();
          if (expired(*connection, now)) retire_locked(std::move(connection));
        }
        if (!connection && open_count < options.max_connections) {
          ++open_count;
          slot = true;
        }
      }
      if (!connection && !slot) {
        // The first waiter's deadline is the earliest: the upkeep keeps the clock.
        const bool first = no_waiters_locked();
        (waiter.writes ? writers : readers).push_back(std::move(waiter));
        if (first) upkeep_wake.notify_one();
        return;
      }
      if (waiter.writes) writing = true;
    }
    if (connection) {
      lend(std::move(connection), std::move(waiter));
    } else {
      open_for(std::move(waiter));
    }
  }

  // The job that runs the waiter's request on the connection it is given and then gives it back.
  // A text the pool did not know is prepared first: one that writes goes back to wait as a
  // writer, unrun, and the connection to the next waiter.
  Connection::Job job_for(Waiter waiter) {
    return [this, waiter = std::move(waiter)](Connection& connection) {
      std::unique_ptr<Connection> lent(&connection);
      std::optional<bool> learnt;
      tl::expected<ResultSet, std::string> outcome;
      if (waiter.learns) {
        // A text that cannot be prepared fails here, with the reason its run would give.
        auto writes = connection.writes(text_of(*waiter.request));
        if (writes) learnt = *writes;
        if (learnt == true) {
          release(std::move(lent), waiter, learnt, /*again=*/true);
          return;
        }
        if (!writes) outcome = failure(std::move(writes));
      }
      if (outcome) outcome = connection.run(*waiter.request);
      release(std::move(lent), waiter, learnt, /*again=*/false);
      waiter.done(std::move(outcome));
    };
  }

  // Opens a connection in a slot the waiter holds; its worker runs the request first.
  void open_for(Waiter waiter) {
    // From here the job owns the connection, as it does any connection it is lent.
    Connection::start(options, job_for(std::move(waiter))).release();
  }

  // Lends `connection` (whose slot the waiter holds) to `waiter`. An idle connection whose
  // worker no longer takes jobs is closed and a new one opened in its place.
  void lend(std::unique_ptr<Connection> connection, Waiter waiter) {
    Connection::Job job = job_for(std::move(waiter));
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

  // Called on the connection's worker when `finished` is done with it; `learnt` is whether its
  // text writes, when the pool did not know yet. With `again`, `finished` has not run: it waits
  // once more, as a writer, in its place of arrival.
  void release(std::unique_ptr<Connection> connection, const Waiter& finished,
               std::optional<bool> learnt, bool again) {
    const auto now = Clock::now();
    std::optional<Waiter> next;
    bool reuse = false;
    {
      std::lock_guard lock(mutex);
      if (finished.writes) writing = false;
      if (learnt) learn_locked(text_of(*finished.request), *learnt);
      if (again) {
        Waiter writer = finished;
        writer.writes = true;
        writer.learns = false;
        const auto place = std::find_if(writers.begin(), writers.end(), [&](const Waiter& other) {
          return other.arrival > writer.arrival;
        });
        writers.insert(place, std::move(writer));
      }
      const bool usable = !expired(*connection, now) && connection->alive();
      next = next_waiter_locked();
      reuse = next && usable;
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

  // Takes out of `queue` the waiters past their deadline; the earliest deadline is at the front.
  static void take_timed_out(std::deque<Waiter>& queue, Clock::time_point now,
                             std::vector<Waiter>& timed_out) {
    while (!queue.empty() && queue.front().deadline <= now) {
      timed_out.push_back(std::move(queue.front()));
      queue.pop_front();
    }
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
          // Its slot stays free: a reader never waits beside an idle connection, and a writer
          // that waits beside one is lent the writer's connection when it comes back.
          --open_count;
        } else {
          next = std::min(next.value_or(Clock::time_point::max()), std::min(idle_end, life_end));
          ++it;
        }
      }
      std::vector<Waiter> timed_out;
      take_timed_out(readers, now, timed_out);
      take_timed_out(writers, now, timed_out);
      if (!closing.empty() || !timed_out.empty()) {
        lock.unlock();
        closing.clear();
        for (Waiter& waiter : timed_out) waiter.done(tl::unexpected(std::string(kTimedOut)));
        timed_out.clear();
        lock.lock();
        continue;
      }
      for (const auto* queue : {&readers, &writers}) {
        if (!queue->empty()) {
          next = std::min(next.value_or(Clock::time_point::max()), queue->front().deadline);
        }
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
  // First come, first served within each, so the earliest deadline is first.
  std::deque<Waiter> readers;
  std::deque<Waiter> writers;
  bool writing = false;        // a request that writes holds a connection
  std::uint64_t arrivals = 0;  // requests submitted so far: the next one's place
  std::unordered_map<std::string, bool, TextHash, std::equal_to<>>
      known_texts;                                    // statement text -> whether it writes
  std::vector<std::unique_ptr<Connection>> retiring;  // for the upkeep to close
  std::size_t open_count = 0;
  bool stopping = false;
  std::condition_variable upkeep_wake;
  Clock::time_point upkeep_due = Clock::time_point::min();  // when the sleeping upkeep wakes
  std::thread upkeep;
};

void resume_on_runtime(std::coroutine_handle<> coroutine) { runtime::global().resume(coroutine); }

tl::expected<ResultSet, std::string> wait_for(const DatabasePool& pool, const Request& request) {
  struct Outcome {
    std::mutex mutex;
    std::condition_variable ready;
    std::optional<tl::expected<ResultSet, std::string>> value;
  };
  auto outcome = std::make_shared<Outcome>();
  pool.submit(request, [outcome](tl::expected<ResultSet, std::string> result) {
    std::lock_guard lock(outcome->mutex);
    outcome->value.emplace(std::move(result));
    outcome->ready.notify_one();
  });
  std::unique_lock lock(outcome->mutex);
  outcome->ready.wait(lock, [&] { return outcome->value.has_value(); });
  return std::move(*outcome->value);
}

}  // namespace detail

tl::expected<DatabasePool, std::string> DatabasePool::open(PoolOptions options) {
  DatabasePool pool(std::make_shared<detail::PoolState>(std::move(options)));
  // An empty statement opens the first connection, which then goes back idle.
  if (auto first = pool.execute({}).wait(); !first) return failure(std::move(first));
  return pool;
}

void DatabasePool::submit(const Request& request, RequestDone done) const {
  // A copy, so that the pool outlives this call even if the request's outcome, reported on
  // another thread, lets the caller drop its own handle meanwhile.
  const std::shared_ptr<detail::PoolState> state = state_;
  state->submit({.request = &request, .done = std::move(done), .deadline = {}});
}

std::size_t DatabasePool::open_connections() const {
  std::lock_guard lock(state_->mutex);
  return state_->open_count;
}

}  // namespace quillnest::db
