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
  std::uint64_t lent = 0;      // a reader's place among the readers lent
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
// to whichever of the two at the front arrived first, the writer only when none is writing and
// the readers lent beside the last one have finished. So every request keeps its place among
// those it waits with, a reader never waits for a writer, and waiting writers hold no connection
// that a reader could use. What holds between calls: when a connection could be had (an idle
// one, or a free slot), no reader is waiting and no writer could go.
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

  // The queue whose first waiter goes next, if one may go: the one that arrived first of the
  // two at the fronts, a writer only while none writes and no text that arrived before it is
  // still being looked at (it may turn out to be a writer that comes first).
  std::deque<Waiter>* next_queue_locked() {
    const bool writer_may_go =
        !writers.empty() && !writing &&
        std::all_of(learning.begin(), learning.end(),
                    [&](std::uint64_t arrival) { return arrival > writers.front().arrival; }) &&
        std::all_of(reading.begin(), reading.end(),
                    [&](std::uint64_t lent) { return lent >= readers_before_next_writer; });
    if (writer_may_go && (readers.empty() || writers.front().arrival < readers.front().arrival)) {
      return &writers;
    }
    if (!readers.empty()) return &readers;
    return nullptr;
  }

  // A waiter on its way to a connection: an idle one, or (when null) one it opens in its slot.
  struct Start {
    std::unique_ptr<Connection> connection;
    Waiter waiter;
  };

  // Takes out, in order, every waiter that may go now and can have a connection (an idle one,
  // or a free slot). Called after every change, so that no waiter that may go is left waiting
  // beside a connection it could have.
  std::vector<Start> dispatch_locked(Clock::time_point now) {
    std::vector<Start> starts;
    while (std::deque<Waiter>* from = next_queue_locked()) {
      std::unique_ptr<Connection> connection;
      // Idle ones past their lifetime are closed rather than lent.
      while (!connection && !idle.empty()) {
        connection = std::move(idle.front().connection);
        idle.pop_front();
        if (expired(*connection, now)) retire_locked(std::move(connection));
      }
      if (!connection) {
        if (open_count >= options.max_connections) break;
        ++open_count;
      }
      Waiter waiter = std::move(from->front());
      from->pop_front();
      if (waiter.writes) {
        writing = true;
      } else {
        waiter.lent = lent_readers++;
        reading.push_back(waiter.lent);
      }
      if (waiter.learns) learning.push_back(waiter.arrival);
      starts.push_back({std::move(connection), std::move(waiter)});
    }
    return starts;
  }

  void start(std::vector<Start> starts) {
    for (Start& start : starts) {
      if (start.connection) {
        lend(std::move(start.connection), std::move(start.waiter));
      } else {
        open_for(std::move(start.waiter));
      }
    }
  }

  void submit(Waiter waiter) {
    std::vector<Start> starts;
    {
      std::lock_guard lock(mutex);
      const auto now = Clock::now();
      classify_locked(waiter);
      waiter.arrival = arrivals++;
      waiter.deadline = now + options.acquire_timeout;
      const bool none_waited = no_waiters_locked();
      (waiter.writes ? writers : readers).push_back(std::move(waiter));
      starts = dispatch_locked(now);
      // The first waiter's deadline is the earliest: the upkeep keeps the clock.
      if (none_waited && !no_waiters_locked()) upkeep_wake.notify_one();
    }
    start(std::move(starts));
  }

  // The job that runs the waiter's request on the connection it is given and then gives it back.
  // A text the pool did not know is prepared first: one that writes goes back, unrun, to wait as
  // a writer in its place of arrival.
  Connection::Job job_for(Waiter waiter) {
    return [this, waiter = std::move(waiter)](Connection& connection) {
      std::unique_ptr<Connection> lent(&connection);
      tl::expected<ResultSet, std::string> outcome;
      if (waiter.learns) {
        auto writes = connection.writes(text_of(*waiter.request));
        if (!learnt(waiter, writes, lent)) return;
        // A text that cannot be prepared fails here, with the reason its run would give.
        if (!writes) outcome = failure(std::move(writes));
      }
      if (outcome) outcome = connection.run(*waiter.request);
      release(std::move(lent), waiter);
      waiter.done(std::move(outcome));
    };
  }

  // What the connection found of a new text: it is known from now on. A text that writes waits
  // again, as a writer, and `lent` goes back (false is returned); one that reads (or cannot be
  // prepared) goes on, and writers that waited for the answer may go.
  bool learnt(const Waiter& waiter, const tl::expected<bool, std::string>& writes,
              std::unique_ptr<Connection>& lent) {
    std::vector<Start> starts;
    const bool writer = writes && *writes;
    {
      std::lock_guard lock(mutex);
      const auto now = Clock::now();
      learning.erase(std::find(learning.begin(), learning.end(), waiter.arrival));
      if (writer) reading.erase(std::find(reading.begin(), reading.end(), waiter.lent));
      if (writes) learn_locked(text_of(*waiter.request), *writes);
      if (writer) {
        // Its deadline stays: the upkeep must keep it if nobody else waits.
        if (no_waiters_locked()) upkeep_wake.notify_one();
        Waiter again = waiter;
        again.writes = true;
        again.learns = false;
        const auto place = std::find_if(writers.begin(), writers.end(), [&](const Waiter& other) {
          return other.arrival > again.arrival;
        });
        writers.insert(place, std::move(again));
        give_back_locked(std::move(lent), now);
      }
      starts = dispatch_locked(now);
    }
    start(std::move(starts));
    return !writer;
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

  // Called on the connection's worker when `finished` is done with it.
  void release(std::unique_ptr<Connection> connection, const Waiter& finished) {
    std::vector<Start> starts;
    {
      std::lock_guard lock(mutex);
      const auto now = Clock::now();
      if (finished.writes) {
        writing = false;
        readers_before_next_writer = lent_readers;
      } else {
        reading.erase(std::find(reading.begin(), reading.end(), finished.lent));
      }
      const Connection* returned = give_back_locked(std::move(connection), now);
      starts = dispatch_locked(now);
      if (returned && !idle.empty() && idle.front().connection.get() == returned) {
        const auto due =
            std::min(now + options.idle_timeout, returned->opened_at() + options.max_lifetime);
        // Wake the upkeep only when this connection falls due before its next round.
        if (due < upkeep_due) upkeep_wake.notify_one();
      }
    }
    start(std::move(starts));
  }

  // A connection back from a request: idle, most recently returned first (so that under light
  // load the others reach the idle time-out), unless it is past its lifetime or its worker has
  // stopped; then it is closed and its slot freed. Returns it when it went idle.
  const Connection* give_back_locked(std::unique_ptr<Connection> connection,
                                     Clock::time_point now) {
    if (expired(*connection, now) || !connection->alive()) {
      retire_locked(std::move(connection));
      return nullptr;
    }
    idle.push_front({std::move(connection), now});
    return idle.front().connection.get();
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
          --open_count;  // its slot is free; a waiter that could take it has been dispatched
        } else {
          next = std::min(next.value_or(Clock::time_point::max()), std::min(idle_end, life_end));
          ++it;
        }
      }
      std::vector<Waiter> timed_out;
      take_timed_out(readers, now, timed_out);
      take_timed_out(writers, now, timed_out);
      if (!closing.empty() || !timed_out.empty()) {
        // A waiter gone from a front may have kept one behind it waiting.
        std::vector<Start> starts = dispatch_locked(now);
        lock.unlock();
        start(std::move(starts));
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
  bool writing = false;                 // a request that writes holds a connection
  std::vector<std::uint64_t> learning;  // arrivals of lent requests whose text is being looked at
  std::vector<std::uint64_t> reading;   // lent readers, by their place among lent readers
  std::uint64_t lent_readers = 0;       // readers lent so far: the next one's place
  // Readers lent while the last writer ran (or before) finish before the next writer starts:
  // one that met that writer's commit in SQLite's busy handler gets its turn, rather than
  // meeting the next commit, and the next, in a stream of writes.
  std::uint64_t readers_before_next_writer = 0;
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
