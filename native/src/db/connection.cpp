#include "db/connection.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <optional>
#include <type_traits>
#include <variant>

#include "db/statement_cache.h"

namespace quillnest::db::detail {
namespace {

// Waits up to a few tens of microseconds for `ready`, yielding the processor meanwhile.
template <class Ready>
void spin_until(Ready ready) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
  while (!ready() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
}

// SQLite (as Debian builds it) reads a name beginning "file:" as a URI even without
// SQLITE_OPEN_URI; a relative path of that shape is made explicit so the name stays a path.
std::string plain_path(const std::filesystem::path& file) {
  std::string path = file.string();
  if (path.rfind("file:", 0) == 0) path.insert(0, "./");
  return path;
}

Value column_value(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
      return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      const int length = sqlite3_column_bytes(statement, column);
      return std::string(text ? text : "", text ? static_cast<std::size_t>(length) : 0);
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
      const int length = sqlite3_column_bytes(statement, column);
      return Blob{std::vector<std::uint8_t>(bytes, bytes + (bytes ? length : 0))};
    }
    default:
      return std::monostate{};
  }
}

// Where the rows of the first statement with result columns go: into a set, or to a visitor.
struct RowSink {
  ResultSet* rows = nullptr;
  const RowVisitor* visit = nullptr;
  bool wanted() const { return rows != nullptr || visit != nullptr; }
};

}  // namespace

std::string database_error(int extended_code, std::string_view message) {
  return fmt::format("error returned from database: (code: {}) {}", extended_code, message);
}

// Everything the worker alone touches.
struct Connection::Handle {
  explicit Handle(std::size_t cache_capacity) : cache(cache_capacity) {}

  std::string last_error() const {
    return database_error(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
  }

  // Empty on success, else the failure's text; a failed opening leaves no handle behind.
  std::string open(const PoolOptions& options) {
    const std::string path = plain_path(options.file);
    // Only the worker touches the handle, so SQLite's own per-call locking (a mutex round for
    // every column read) is left out.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_PRIVATECACHE |
                      SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
      std::string error = db ? last_error() : database_error(code, sqlite3_errstr(code));
      close();
      return error;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, static_cast<int>(options.busy_timeout.count()));
    // Foreign keys are a per-connection setting: on before the connection serves anything.
    // A sort larger than its memory (the listing's, of every note) writes sorted runs to
    // temporary files and merges them; helper threads sort and merge those runs beside the
    // reading: 20 to 40 ms of the 250 of 100 000 notes, for 2 MiB of sort memory each, and
    // none for a sort that fits.
    auto prepared = prepare("PRAGMA foreign_keys = ON; PRAGMA threads = 4");
    tl::expected<void, std::string> enabled =
        prepared ? run_prepared(*prepared, {}, {}) : failure(std::move(prepared));
    if (!enabled) {
      prepared = PreparedText{};
      close();
      return enabled.error();
    }
    return {};
  }

  void close() {
    cache.clear();
    sqlite3_close_v2(db);
    db = nullptr;
  }

  tl::expected<PreparedText, std::string> prepare(std::string_view sql) {
    PreparedText prepared;
    const char* tail = sql.data();
    const char* end = sql.data() + sql.size();
    while (tail < end) {
      sqlite3_stmt* raw = nullptr;
      const char* next = nullptr;
      const int length = static_cast<int>(std::min<std::ptrdiff_t>(end - tail, INT_MAX));
      if (sqlite3_prepare_v3(db, tail, length, SQLITE_PREPARE_PERSISTENT, &raw, &next) !=
          SQLITE_OK) {
        return tl::unexpected(last_error());
      }
      if (raw) prepared.emplace_back(raw);
      if (next == nullptr || next <= tail) break;
      tail = next;
    }
    return prepared;
  }

  tl::expected<void, std::string> bind(sqlite3_stmt* statement, const Binds& binds) {
    for (std::size_t i = 0; i < binds.size(); ++i) {
      const int index = static_cast<int>(i + 1);
      int code = SQLITE_OK;
      if (const auto* integer = std::get_if<std::int64_t>(&binds[i])) {
        code = sqlite3_bind_int64(statement, index, *integer);
      } else if (const auto* text = std::get_if<std::string>(&binds[i])) {
        // The caller's values outlive the statement's run, and the bindings are cleared after.
        code = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_STATIC,
                                   SQLITE_UTF8);
      } else {
        code = sqlite3_bind_null(statement, index);
      }
      if (code != SQLITE_OK) return tl::unexpected(last_error());
    }
    return {};
  }

  // Runs each statement to its end; rows of the first statement that has result columns go
  // to `sink`.
  tl::expected<void, std::string> run_prepared(PreparedText& prepared, const Binds& binds,
                                               RowSink sink) {
    bool collecting = sink.wanted();
    for (const Statement& owned : prepared) {
      sqlite3_stmt* statement = owned.get();
      auto outcome = step_all(statement, binds, collecting ? sink : RowSink{});
      sqlite3_reset(statement);
      sqlite3_clear_bindings(statement);
      if (!outcome) return outcome;
      if (collecting && sqlite3_column_count(statement) > 0) collecting = false;
    }
    return {};
  }

  tl::expected<void, std::string> step_all(sqlite3_stmt* statement, const Binds& binds,
                                           RowSink sink) {
    if (auto bound = bind(statement, binds); !bound) return bound;
    const int columns = sqlite3_column_count(statement);
    std::vector<std::string> visited_columns;
    std::vector<std::string>& names = sink.rows ? sink.rows->columns : visited_columns;
    if (sink.wanted() && columns > 0) {
      names.clear();
      for (int column = 0; column < columns; ++column) {
        const char* name = sqlite3_column_name(statement, column);
        names.emplace_back(name ? name : "");
      }
    }
    while (true) {
      const int code = sqlite3_step(statement);
      if (code == SQLITE_DONE) return {};
      if (code != SQLITE_ROW) return tl::unexpected(last_error());
      if (!sink.wanted() || columns == 0) continue;
      if (sink.visit) {
        if (auto seen = (*sink.visit)(StepRow(statement, names)); !seen) return seen;
        continue;
      }
      std::vector<Value>& row = sink.rows->rows.emplace_back();
      row.reserve(static_cast<std::size_t>(columns));
      for (int column = 0; column < columns; ++column) {
        row.push_back(column_value(statement, column));
      }
    }
  }

  // The cached statements of `sql`, prepared on first use. The pointer is good until the next
  // text is added to the cache.
  tl::expected<PreparedText*, std::string> prepared_for(std::string_view sql) {
    if (PreparedText* prepared = cache.find(sql)) return prepared;
    auto made = prepare(sql);
    if (!made) return failure(std::move(made));
    return cache.insert(sql, std::move(*made));
  }

  tl::expected<ResultSet, std::string> run(std::string_view sql, const Binds& binds,
                                           bool collect_rows, const RowVisitor* visit) {
    auto prepared = prepared_for(sql);
    if (!prepared) return failure(std::move(prepared));
    ResultSet result;
    if (auto ran = run_prepared(**prepared, binds, {collect_rows ? &result : nullptr, visit});
        !ran) {
      return failure(std::move(ran));
    }
    return result;
  }

  tl::expected<bool, std::string> writes(std::string_view sql) {
    auto prepared = prepared_for(sql);
    if (!prepared) return failure(std::move(prepared));
    return std::any_of((*prepared)->begin(), (*prepared)->end(), [](const Statement& statement) {
      return !sqlite3_stmt_readonly(statement.get());
    });
  }

  tl::expected<void, std::string> read_rows(std::string_view sql, const Binds& binds,
                                            const RowVisitor& visit) {
    auto prepared = prepared_for(sql);
    if (!prepared) return failure(std::move(prepared));
    // The pool lets a read job run beside a writer: one that wrote would meet it in SQLite's
    // busy handler.
    for (const Statement& statement : **prepared) {
      if (!sqlite3_stmt_readonly(statement.get())) {
        return tl::unexpected(std::string("a statement of a read job writes: ") + std::string(sql));
      }
    }
    return run_prepared(**prepared, binds, {nullptr, &visit});
  }

  tl::expected<void, std::string> run_batch(std::string_view sql, const std::vector<Binds>& batch) {
    if (batch.empty()) return {};
    // The write lock is taken at once, under the busy time-out, rather than at the first row.
    if (auto began = run("BEGIN IMMEDIATE", {}, false, nullptr); !began) {
      return failure(std::move(began));
    }
    tl::expected<void, std::string> outcome;
    // Prepared after BEGIN: no other text enters the cache while the pointer is in use.
    auto prepared = prepared_for(sql);
    if (!prepared) outcome = failure(std::move(prepared));
    for (std::size_t i = 0; outcome && i < batch.size(); ++i) {
      outcome = run_prepared(**prepared, batch[i], {});
    }
    if (outcome) {
      if (auto committed = run("COMMIT", {}, false, nullptr); !committed) {
        outcome = failure(std::move(committed));
      }
    }
    // Some failures (a full disk, an I/O error) end the transaction by themselves.
    if (!outcome && !sqlite3_get_autocommit(db)) (void)run("ROLLBACK", {}, false, nullptr);
    return outcome;
  }

  sqlite3* db = nullptr;
  StatementCache cache;
};

Connection::Connection(std::size_t cache_capacity)
    : handle_(std::make_unique<Handle>(cache_capacity)) {}

std::unique_ptr<Connection> Connection::start(const PoolOptions& options, Job first) {
  std::unique_ptr<Connection> connection(new Connection(options.statement_cache_capacity));
  connection->opened_at_ = Clock::now();
  connection->jobs_.push_back(std::move(first));
  connection->pending_ = 1;
  // The worker waits for this lock before it runs anything, so its first job (which may hand the
  // connection to the upkeep to be closed) never finds worker_ still being assigned.
  std::lock_guard lock(connection->mutex_);
  connection->worker_ = std::thread([self = connection.get(), options] { self->serve(options); });
  return connection;
}

Connection::~Connection() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (worker_.joinable()) worker_.join();
}

void Connection::serve(const PoolOptions& options) {
  { std::lock_guard started(mutex_); }
  open_error_ = handle_->open(options);
  if (!open_error_.empty()) {
    // Only the job that caused the opening is queued: it receives the error.
    std::deque<Job> jobs;
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
      jobs.swap(jobs_);
      pending_ = 0;
    }
    for (Job& job : jobs) job(*this);
    return;
  }
  while (true) {
    Job job;
    // A command's statements come microseconds apart: a short spin spares the worker a sleep
    // and a wake-up per statement.
    spin_until([this] { return pending_.load(std::memory_order_acquire) > 0; });
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) break;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      pending_.store(jobs_.size(), std::memory_order_release);
    }
    job(*this);
  }
  handle_->close();
  std::lock_guard lock(mutex_);
  stopped_ = true;
}

bool Connection::submit(Job& job) {
  {
    std::lock_guard lock(mutex_);
    if (stopped_ || stopping_) return false;
    jobs_.push_back(std::move(job));
    pending_.store(jobs_.size(), std::memory_order_release);
  }
  wake_.notify_one();
  return true;
}

tl::expected<ResultSet, std::string> Connection::run(const Request& request) {
  if (!open_error_.empty()) return tl::unexpected(open_error_);
  const auto statement = [this](std::string_view sql, const Binds& binds, bool collect_rows,
                                const RowVisitor* visit) -> tl::expected<ResultSet, std::string> {
    if (sql.empty()) return ResultSet{};
    return handle_->run(sql, binds, collect_rows, visit);
  };
  const auto no_rows = [](tl::expected<void, std::string>&& ran) {
    return ran.map([] { return ResultSet{}; });
  };
  return std::visit(
      [&](const auto& kind) -> tl::expected<ResultSet, std::string> {
        using Kind = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<Kind, request::Execute>) {
          return statement(kind.sql, kind.binds, false, nullptr);
        } else if constexpr (std::is_same_v<Kind, request::FetchAll>) {
          return statement(kind.sql, kind.binds, true, nullptr);
        } else if constexpr (std::is_same_v<Kind, request::ForEachRow>) {
          return statement(kind.sql, kind.binds, false, kind.visit);
        } else if constexpr (std::is_same_v<Kind, request::Batch>) {
          return no_rows(handle_->run_batch(kind.sql, kind.rows));
        } else {
          ReadSession session(*this);
          return no_rows((*kind.job)(session));
        }
      },
      request);
}

tl::expected<bool, std::string> Connection::writes(std::string_view sql) {
  if (!open_error_.empty()) return tl::unexpected(open_error_);
  if (sql.empty()) return false;
  return handle_->writes(sql);
}

tl::expected<void, std::string> Connection::read_rows(std::string_view sql, const Binds& binds,
                                                      const RowVisitor& visit) {
  return handle_->read_rows(sql, binds, visit);
}

bool Connection::alive() {
  std::lock_guard lock(mutex_);
  return !stopped_;
}

}  // namespace quillnest::db::detail

namespace quillnest::db {

tl::expected<void, std::string> ReadSession::for_each_row(std::string_view sql,
                                                          const RowVisitor& visit,
                                                          const Binds& binds) {
  return connection_.read_rows(sql, binds, visit);
}

}  // namespace quillnest::db
