/*
 * Exercises a SQLite connection pool on real database files in a temporary directory, and its
 * statement cache on a private handle. A test opens a DatabasePool, hands it statements, batches,
 * read jobs or raw requests, and blocks on wait() or a future for a result or an error text.
 * Contention comes from a second holder of the file's lock, either ExclusiveLockHolder or a plain
 * sqlite3 handle, and that lock has to go before blocked statements can be expected to succeed.
 * Error texts are compared in full, so SQLite's extended codes and the pool's own wording are both
 * pinned here.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "db/pool.h"
#include "db/statement_cache.h"
#include "support/sqlite_lock.h"
#include "support/temp_dir.h"

namespace quillnest::db {
namespace {

using namespace std::chrono_literals;
using testing::ExclusiveLockHolder;
using testing::TempDir;

// Run one at a time and in this order: with foreign keys enforced, the row for s1 is accepted only
// once folder f1 exists.
constexpr const char* kSchema[] = {
    "CREATE TABLE folders (id TEXT PRIMARY KEY, name TEXT NOT NULL)",
    ("CREATE TABLE snippets (id TEXT PRIMARY KEY, folder_id TEXT,"
     " FOREIGN KEY(folder_id) REFERENCES folders(id))"),
    "INSERT INTO folders (id, name) VALUES ('f1', 'Work')",
    "INSERT INTO snippets (id, folder_id) VALUES ('s1', 'f1')",
};

// 787 is the constraint code 19 plus 3 * 256, SQLite's extended code for foreign keys. The message
// names no table, so one text serves both for a child without a parent and for deleting a parent
// still in use.
const std::string kForeignKeyError =
    "error returned from database: (code: 787) FOREIGN KEY constraint failed";

// gtest builds a new fixture object for each test, so each starts in its own directory without a
// database file. A test may open several pools in turn on the same file, since dir_ outlives them
// all.
class PoolTest : public ::testing::Test {
 protected:
  PoolOptions options() const { return PoolOptions{.file = dir_.path() / "test.db"}; }

  // gtest's ASSERT macros return without a value and so compile only in void functions, which is
  // why the helpers that return a pool use EXPECT.
  DatabasePool open(PoolOptions options) {
    auto pool = DatabasePool::open(std::move(options));
    EXPECT_TRUE(pool.has_value()) << pool.error();
    return std::move(*pool);
  }

  // Each statement is waited for before the next is sent, so the schema's order holds and a single
  // connection is enough to run it.
  DatabasePool open_with_schema(PoolOptions options) {
    DatabasePool pool = open(std::move(options));
    for (const char* sql : kSchema) {
      auto done = pool.execute(sql).wait();
      EXPECT_TRUE(done.has_value()) << done.error();
    }
    return pool;
  }

  // Waits (up to a generous bound) until the pool holds `count` connections.
  static bool reaches(const DatabasePool& pool, std::size_t count) {
    // The count is sampled every 5 ms and compared for equality, so this suits counts that settle,
    // such as 0 after an idle close or 5 while statements are blocked, and could miss one that is
    // only passed through.
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (pool.open_connections() != count) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  TempDir dir_;
};

// The pool connects once while opening instead of at its first statement, which is also why a bad
// path is reported by open() itself.
TEST_F(PoolTest, OpeningLeavesOneIdleConnectionAndCreatesTheFile) {
  DatabasePool pool = open(options());
  EXPECT_EQ(pool.open_connections(), 1u);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "test.db"));
}

TEST_F(PoolTest, BindsByPositionAndReturnsValuesWithTheirStorageClass) {
  DatabasePool pool = open(options());
  // Numbered parameters take their value by position however often they appear: ?1 and ?2 are each
  // used twice but bound once. The integer is the smallest 64-bit one, written as a subtraction
  // because 9223372036854775808 without its sign does not fit the signed type.
  auto rows =
      pool.fetch_all(
              "SELECT ?1 AS i, ?2 AS t, ?3 AS n, ?2 || ?1 AS joined, 1.5 AS f, X'00FF' AS b,"
              " CAST(X'61FF0062' AS TEXT) AS raw",
              {std::int64_t{-9223372036854775807 - 1}, std::string("héllo"), std::monostate{}})
          .wait();
  ASSERT_TRUE(rows.has_value()) << rows.error();
  EXPECT_EQ(rows->columns, (std::vector<std::string>{"i", "t", "n", "joined", "f", "b", "raw"}));
  ASSERT_EQ(rows->rows.size(), 1u);
  const auto& row = rows->rows[0];
  EXPECT_EQ(row[0], Value(std::int64_t{-9223372036854775807 - 1}));
  EXPECT_EQ(row[1], Value(std::string("héllo")));
  EXPECT_EQ(row[2], Value(std::monostate{}));
  EXPECT_EQ(row[3], Value(std::string("héllo-9223372036854775808")));
  EXPECT_EQ(row[4], Value(1.5));
  EXPECT_EQ(row[5], Value(Blob{{0x00, 0xFF}}));
  // TEXT comes back byte for byte, invalid UTF-8 and NUL included.
  EXPECT_EQ(row[6], Value(std::string("a\xFF\0b", 4)));
}

TEST_F(PoolTest, FetchReturnsRowsInOrderAndExecuteChangesTheFile) {
  DatabasePool pool = open(options());
  ASSERT_TRUE(pool.execute("CREATE TABLE t (n INTEGER)").wait());
  for (std::int64_t n : {3, 1, 2})
    ASSERT_TRUE(pool.execute("INSERT INTO t VALUES (?1)", {n}).wait());
  auto rows = pool.fetch_all("SELECT n FROM t ORDER BY n DESC").wait();
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->rows.size(), 3u);
  EXPECT_EQ(rows->rows[0][0], Value(std::int64_t{3}));
  EXPECT_EQ(rows->rows[2][0], Value(std::int64_t{1}));
  // A query that matches nothing is a success and still names its columns, so callers can tell an
  // empty result from a failure.
  auto empty = pool.fetch_all("SELECT n FROM t WHERE n > 10").wait();
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->columns, std::vector<std::string>{"n"});
  EXPECT_TRUE(empty->rows.empty());
}

TEST_F(PoolTest, FailuresCarrySqlitesExtendedCodeAndMessageAndLeaveTheConnectionUsable) {
  DatabasePool pool = open_with_schema(options());
  struct Case {
    const char* sql;
    Binds binds;
    std::string error;
  };
  // The constraint codes are 19 plus a multiple of 256: 1555 is 19 + 6 * 256 for a primary key,
  // although the message says UNIQUE, and 1299 is 19 + 5 * 256 for NOT NULL. The last case binds
  // two values where the statement has one parameter, and the surplus is an error instead of being
  // ignored.
  const Case cases[] = {
      {"SELEC 1", {}, "error returned from database: (code: 1) near \"SELEC\": syntax error"},
      {"SELECT * FROM missing",
       {},
       "error returned from database: (code: 1) no such table: missing"},
      {"INSERT INTO folders (id, name) VALUES (?1, ?2)",
       {std::string("f1"), std::string("again")},
       "error returned from database: (code: 1555) UNIQUE constraint failed: folders.id"},
      {"INSERT INTO folders (id, name) VALUES (?1, ?2)",
       {std::string("f2"), std::monostate{}},
       "error returned from database: (code: 1299) NOT NULL constraint failed: folders.name"},
      {"INSERT INTO snippets (id, folder_id) VALUES ('s2', 'nowhere')", {}, kForeignKeyError},
      {"DELETE FROM folders WHERE id = 'f1'", {}, kForeignKeyError},
      {"SELECT ?1",
       {std::int64_t{1}, std::int64_t{2}},
       "error returned from database: (code: 25) column index out of range"},
  };
  for (const Case& c : cases) {
    auto result = pool.execute(c.sql, c.binds).wait();
    ASSERT_FALSE(result.has_value()) << c.sql;
    EXPECT_EQ(result.error(), c.error) << c.sql;
    // The same connection (the only one) goes on serving.
    auto after = pool.fetch_all("SELECT count(*) FROM folders").wait();
    ASSERT_TRUE(after.has_value()) << after.error();
    // Still only f1 from the schema: neither the refused inserts nor the refused delete changed
    // the table.
    EXPECT_EQ(after->rows[0][0], Value(std::int64_t{1}));
  }
  EXPECT_EQ(pool.open_connections(), 1u);
}

TEST_F(PoolTest, ABatchRunsInOneTransactionAndItsFirstFailureUndoesAllOfIt) {
  DatabasePool pool = open(options());
  ASSERT_TRUE(pool.execute("CREATE TABLE t (k TEXT PRIMARY KEY, v INTEGER CHECK (v >= 0))").wait());
  constexpr const char* kInsert = "INSERT INTO t (k, v) VALUES (?1, ?2)";
  const auto row = [](const char* k, std::int64_t v) { return Binds{std::string(k), v}; };
  // Joins key and value into one text per row, so ('a', 1) reads as "a1". Ordering by rowid gives
  // the order of insertion, as nothing is deleted from the table.
  const auto stored = [&pool] {
    auto rows = pool.fetch_all("SELECT k || v FROM t ORDER BY rowid").wait();
    std::vector<std::string> texts;
    for (const auto& values : rows.value().rows) texts.push_back(std::get<std::string>(values[0]));
    return texts;
  };

  ASSERT_TRUE(pool.execute_batch(kInsert, {row("a", 1), row("b", 2)}).wait());
  // An empty batch succeeds and stores nothing.
  ASSERT_TRUE(pool.execute_batch(kInsert, {}).wait());
  // The valid row c comes before the failing d on purpose: its absence from stored() further down
  // shows that the work done before the failure is undone too.
  auto refused = pool.execute_batch(kInsert, {row("c", 3), row("d", -1), row("e", 5)}).wait();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(),
            "error returned from database: (code: 275) CHECK constraint failed: v >= 0");
  // Here the clash is with a row of an earlier, committed batch: f goes away again while the older
  // a keeps its value 1.
  auto repeated = pool.execute_batch(kInsert, {row("f", 6), row("a", 7)}).wait();
  ASSERT_FALSE(repeated);
  EXPECT_EQ(repeated.error(),
            "error returned from database: (code: 1555) UNIQUE constraint failed: t.k");
  EXPECT_EQ(stored(), (std::vector<std::string>{"a1", "b2"}));

  // No transaction is left open: another process may write at once.
  sqlite3* other = nullptr;
  // A plain handle has no busy time-out, so if one of the failed batches still held a write lock,
  // the insert below would fail at once instead of waiting.
  ASSERT_EQ(sqlite3_open((dir_.path() / "test.db").c_str(), &other), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "INSERT INTO t VALUES ('x', 9)", nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(other);
  sqlite3_close(other);
  // The pool's connection goes on writing after two undone batches, and sees the row x that the
  // other handle added in between.
  ASSERT_TRUE(pool.execute_batch(kInsert, {row("g", 8)}).wait());
  EXPECT_EQ(stored(), (std::vector<std::string>{"a1", "b2", "x9", "g8"}));
}

TEST_F(PoolTest, OpeningFailsWithSqlitesTextWhenTheFileCannotBeOpened) {
  // The parent directory does not exist, and opening a pool does not create it.
  PoolOptions no_parent{.file = dir_.path() / "missing" / "test.db"};
  auto missing = DatabasePool::open(no_parent);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(),
            "error returned from database: (code: 14) unable to open database file");

  // The path exists but is a directory, which SQLite reports with the same code and text as a path
  // that cannot be created.
  std::filesystem::create_directory(dir_.path() / "folder.db");
  auto directory = DatabasePool::open(PoolOptions{.file = dir_.path() / "folder.db"});
  ASSERT_FALSE(directory.has_value());
  EXPECT_EQ(directory.error(),
            "error returned from database: (code: 14) unable to open database file");
}

TEST_F(PoolTest, AFileOfAnotherKindFailsAtItsFirstStatement) {
  const auto file = dir_.path() / "test.db";
  // The temporary stream is closed at the end of this statement, so all 4096 bytes are in the file
  // before the pool opens it.
  std::ofstream(file) << std::string(4096, 'x');
  DatabasePool pool = open(options());  // the foreign-key pragma reads no page
  auto result = pool.fetch_all("SELECT name FROM sqlite_master").wait();
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "error returned from database: (code: 26) file is not a database");
}

// SQLite keeps the foreign-key setting per connection and not in the file, so the pool has to
// switch it on for each connection it opens. Letting the first one close forces the delete below
// onto a new one.
TEST_F(PoolTest, ForeignKeysHoldOnEveryConnectionIncludingOnesOpenedAfterAnIdleClose) {
  PoolOptions short_idle = options();
  short_idle.idle_timeout = 50ms;
  DatabasePool pool = open_with_schema(short_idle);
  ASSERT_TRUE(reaches(pool, 0)) << "idle connection was never closed";

  auto deleted = pool.execute("DELETE FROM folders WHERE id = 'f1'").wait();
  ASSERT_FALSE(deleted.has_value());
  EXPECT_EQ(deleted.error(), kForeignKeyError);

  // Five connections at once: each one enforces foreign keys.
  std::vector<std::future<tl::expected<ResultSet, std::string>>> checks;
  for (int i = 0; i < 5; ++i) {
    checks.push_back(std::async(std::launch::async, [&] {
      return pool.fetch_all("SELECT foreign_keys FROM pragma_foreign_keys").wait();
    }));
  }
  for (auto& check : checks) {
    auto rows = check.get();
    ASSERT_TRUE(rows.has_value()) << rows.error();
    EXPECT_EQ(rows->rows[0][0], Value(std::int64_t{1}));
  }
}

TEST_F(PoolTest, UpkeepClosesIdleConnectionsPastTheIdleTimeOutOrTheirLifetime) {
  struct Case {
    std::chrono::milliseconds idle_timeout, max_lifetime;
  };
  // Each case makes one limit 50 ms and the other an hour, so a close within the wait can only be
  // due to the short one.
  for (Case c : {Case{50ms, 1h}, Case{1h, 50ms}}) {
    PoolOptions settings = options();
    settings.idle_timeout = c.idle_timeout;
    settings.max_lifetime = c.max_lifetime;
    DatabasePool pool = open(settings);
    EXPECT_TRUE(reaches(pool, 0)) << c.idle_timeout.count() << " " << c.max_lifetime.count();
    // The next statement opens a fresh connection.
    EXPECT_TRUE(pool.execute("SELECT 1").wait());
  }
}

TEST_F(PoolTest, SixStatementsAtOnceRunFiveAndTheSixthWaitsForAConnection) {
  DatabasePool pool = open_with_schema(options());
  // Taken after the schema is written and before the statements start. An exclusive lock keeps
  // readers out as well, so each running SELECT sits in SQLite's busy handler and keeps its
  // connection occupied.
  ExclusiveLockHolder lock(dir_.path() / "test.db");
  std::atomic<int> finished = 0;
  std::vector<std::future<bool>> statements;
  for (int i = 0; i < 6; ++i) {
    statements.push_back(std::async(std::launch::async, [&] {
      const bool ok = pool.fetch_all("SELECT count(*) FROM folders").wait().has_value();
      ++finished;
      return ok;
    }));
  }
  ASSERT_TRUE(reaches(pool, 5));
  // Gives a sixth connection time to appear, since reaching five alone would not show that the
  // count stops there.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(pool.open_connections(), 5u);  // never a sixth
  EXPECT_EQ(finished, 0);
  // Has to come well before the busy time-out runs out, or the five blocked statements would fail
  // instead of finishing.
  lock.release();
  for (auto& statement : statements) EXPECT_TRUE(statement.get());
  EXPECT_EQ(pool.open_connections(), 5u);
}

// The acquire time-out covers only the wait for a connection. The five blocked reads already have
// theirs and outlast the 200 ms unharmed, while the sixth request gets none.
TEST_F(PoolTest, ARequestWithoutAConnectionPastTheAcquireTimeOutFails) {
  PoolOptions short_acquire = options();
  short_acquire.acquire_timeout = 200ms;
  DatabasePool pool = open_with_schema(short_acquire);
  ExclusiveLockHolder lock(dir_.path() / "test.db");
  std::vector<std::future<tl::expected<ResultSet, std::string>>> busy;
  for (int i = 0; i < 5; ++i) {
    busy.push_back(std::async(
        std::launch::async, [&] { return pool.fetch_all("SELECT count(*) FROM folders").wait(); }));
  }
  ASSERT_TRUE(reaches(pool, 5));
  // SELECT 1 touches no page of the file, so the lock itself cannot make it fail; only the lack of
  // a connection can.
  auto sixth = pool.fetch_all("SELECT 1").wait();
  ASSERT_FALSE(sixth.has_value());
  EXPECT_EQ(sixth.error(), "pool timed out while waiting for an open connection");
  lock.release();
  for (auto& statement : busy) EXPECT_TRUE(statement.get().has_value());
}

TEST_F(PoolTest, WaitingRequestsAreServedInArrivalOrder) {
  PoolOptions one = options();
  one.max_connections = 1;
  DatabasePool pool = open(one);
  ASSERT_TRUE(pool.execute("CREATE TABLE arrivals (name TEXT)").wait());
  // Queued from this one thread, so the order of arrival is the order of the calls; the first
  // takes the only connection and waits there for the lock, the others wait for the connection.
  std::vector<Request> inserts;
  for (const char* name : {"first", "a", "b", "c"}) {
    inserts.push_back(request::Execute{"INSERT INTO arrivals VALUES (?1)", {std::string(name)}});
  }
  // Sized once and never grown, because the callbacks hold references to its elements.
  std::vector<std::promise<bool>> done(inserts.size());
  std::vector<std::future<bool>> requests;
  {
    // Held only to the end of this block. The results are collected after it, since the first
    // insert cannot finish while the lock is held. That submit() returns without waiting for an
    // outcome is what lets this thread queue all four first.
    ExclusiveLockHolder lock(dir_.path() / "test.db");
    for (std::size_t i = 0; i < inserts.size(); ++i) {
      requests.push_back(done[i].get_future());
      pool.submit(inserts[i],
                  [&finished = done[i]](auto outcome) { finished.set_value(outcome.has_value()); });
    }
  }
  for (auto& request : requests) EXPECT_TRUE(request.get());
  auto rows = pool.fetch_all("SELECT name FROM arrivals ORDER BY rowid").wait();
  ASSERT_TRUE(rows.has_value());
  std::vector<Value> names;
  for (const auto& row : rows->rows) names.push_back(row[0]);
  EXPECT_EQ(names, (std::vector<Value>{std::string("first"), std::string("a"), std::string("b"),
                                       std::string("c")}));
}

// Requests submitted at once from this thread, so that the order of the calls is the order of
// arrival; their outcomes, "ok" or the error, by index.
class Burst {
 public:
  explicit Burst(std::vector<Request> requests) : requests_(std::move(requests)) {}

  // Creates every promise before the first request goes out, so the containers do not change while
  // callbacks may be running. Call it once: a second call would set the first promises again, and
  // std::promise throws on that. The callbacks refer to this object, so it has to live until
  // outcomes() has returned.
  void submit(const DatabasePool& pool) {
    for (std::size_t i = 0; i < requests_.size(); ++i) {
      futures_.push_back(promises_.emplace_back().get_future());
    }
    for (std::size_t i = 0; i < requests_.size(); ++i) {
      pool.submit(requests_[i], [&promise = promises_[i]](auto outcome) {
        promise.set_value(outcome ? "ok" : outcome.error());
      });
    }
  }

  // Blocks until each request has been answered. A future gives up its value only once, so this
  // too is for a single call.
  std::vector<std::string> outcomes() {
    std::vector<std::string> texts;
    for (auto& future : futures_) texts.push_back(future.get());
    return texts;
  }

 private:
  std::vector<Request> requests_;
  std::deque<std::promise<std::string>> promises_;  // stable while the pool fills them
  std::vector<std::future<std::string>> futures_;
};

// The value stored is the request's index, so rows written in arrival order read 0, 1, 2 and so
// on.
std::vector<Request> inserts(std::size_t count) {
  std::vector<Request> requests;
  for (std::size_t i = 0; i < count; ++i) {
    requests.push_back(
        request::Execute{"INSERT INTO t (n) VALUES (?1)", {static_cast<std::int64_t>(i)}});
  }
  return requests;
}

// Without deletions rowid grows with each insert, so this is the order in which the rows were
// written. A failed query makes value() throw, which gtest reports as a failure of the test.
std::vector<std::int64_t> stored_in_order(const DatabasePool& pool) {
  auto rows = pool.fetch_all("SELECT n FROM t ORDER BY rowid").wait();
  std::vector<std::int64_t> values;
  for (const auto& row : rows.value().rows) values.push_back(std::get<std::int64_t>(row[0]));
  return values;
}

// Writers of ours meet no lock of ours: with a busy time-out far too short for a race in SQLite's
// busy handler, none of a burst of writes (with reads among them) fails, and a burst longer than
// the acquire time-out ends in the pool's own text, never in a lock error.
TEST_F(PoolTest, OurWritesTakeTheWriteLockOneAtATime) {
  struct Case {
    std::chrono::milliseconds acquire_timeout;
    std::size_t writes;
    bool some_time_out;
  };
  // The first case has 30 s for its queue, so nothing may time out. The second queues 2000 writes
  // with 100 ms to get a connection, so that some of them must.
  for (const Case c : {Case{30s, 600, false}, Case{100ms, 2000, true}}) {
    PoolOptions settings = options();
    settings.busy_timeout = 200ms;
    settings.acquire_timeout = c.acquire_timeout;
    // Both cases use the same path, and CREATE TABLE would fail on the file left by the first.
    // That case's pool is already gone, as it ended with its loop iteration.
    std::filesystem::remove(settings.file);
    DatabasePool pool = open(settings);
    ASSERT_TRUE(pool.execute("CREATE TABLE t (n INTEGER)").wait());
    std::vector<Request> requests = inserts(c.writes);
    // Puts a read at index 0, 4, 8 and so on of the growing list, so three writes follow each
    // read. For 600 writes that makes 150 reads, 750 requests in all, the last 150 of them writes
    // only.
    for (std::size_t i = 0; i < c.writes; i += 4) {
      requests.insert(requests.begin() + static_cast<long>(i),
                      request::FetchAll{"SELECT count(*) FROM t", {}});
    }
    Burst burst(std::move(requests));
    burst.submit(pool);
    std::map<std::string, int> counts;
    // Counts outcomes by their text. A lock error would get an entry of its own, leaving the sum
    // of the two expected texts short of the total below.
    for (const auto& outcome : burst.outcomes()) ++counts[outcome];
    const int timed_out = counts["pool timed out while waiting for an open connection"];
    EXPECT_EQ(counts["ok"] + timed_out, static_cast<int>(c.writes + (c.writes + 3) / 4))
        << c.writes << " " << ::testing::PrintToString(counts);
    EXPECT_EQ(timed_out > 0, c.some_time_out) << c.writes;
  }
}

// Behind another process's lock, our writes wait their turn: the first in SQLite's busy handler,
// the others in the pool, and they write in the order they came, texts new to the pool included.
// Reads go on meanwhile.
TEST_F(PoolTest, OurWritesWriteInArrivalOrderAndReadsGoOnBesideThem) {
  DatabasePool pool = open(options());
  ASSERT_TRUE(pool.execute("CREATE TABLE t (n INTEGER)").wait());
  const auto file = dir_.path() / "test.db";
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, 5000);  // its commit waits out our reads
  // BEGIN IMMEDIATE takes the write lock at once but still admits readers, unlike the exclusive
  // lock used in other tests.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  Burst writes(inserts(12));
  writes.submit(pool);
  // Submitted after twelve writes that cannot proceed, yet answered while they wait: queued writes
  // must not use up all the connections. It counts 0 because none of them has been stored.
  auto read = pool.fetch_all("SELECT count(*) FROM t").wait();
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->rows[0][0], Value(std::int64_t{0}));
  // Keeps the writes waiting for a while, yet far below the busy time-out of the one that is
  // already at the lock.
  std::this_thread::sleep_for(200ms);
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_EQ(writes.outcomes(), std::vector<std::string>(12, "ok"));
  EXPECT_EQ(stored_in_order(pool),
            (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(PoolTest, AReadJobRunsItsReadsOnOneConnectionAndRefusesAWrite) {
  DatabasePool pool = open(options());
  ASSERT_TRUE(pool.execute("CREATE TABLE t (n INTEGER)").wait());
  ASSERT_TRUE(pool.execute("INSERT INTO t (n) VALUES (7)").wait());
  std::vector<std::string> seen;
  // Reads its column by name, which is why the second query of the job has to alias n + 1 as n.
  const RowVisitor note = [&seen](const StepRow& row) -> tl::expected<void, std::string> {
    seen.push_back(std::to_string(row.integer("n").value()));
    return {};
  };
  // Returning the first error ends the job without running the second read. With 7 stored, the
  // visits give "7" and then "8", the bound 1 having been added.
  const ReadJob two_reads = [&](ReadSession& session) -> tl::expected<void, std::string> {
    if (auto first = session.for_each_row("SELECT n FROM t", note); !first) return first;
    return session.for_each_row("SELECT n + ?1 AS n FROM t", note, {std::int64_t{1}});
  };
  ASSERT_TRUE(pool.read_together(two_reads).wait());
  EXPECT_EQ(seen, (std::vector<std::string>{"7", "8"}));

  // The refusal is the pool's own text and quotes the statement. The row 7 is still there
  // afterwards, so the DELETE is stopped before it takes effect.
  const ReadJob writes = [&](ReadSession& session) {
    return session.for_each_row("DELETE FROM t", note);
  };
  auto refused = pool.read_together(writes).wait();
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "a statement of a read job writes: DELETE FROM t");
  EXPECT_EQ(stored_in_order(pool), std::vector<std::int64_t>{7});
}

TEST_F(PoolTest, AnotherProcessHoldingTheLockBrieflyOnlyDelaysAStatement) {
  DatabasePool pool = open_with_schema(options());
  ExclusiveLockHolder lock(dir_.path() / "test.db");
  const auto started = std::chrono::steady_clock::now();
  // 700 ms is well inside the busy time-out, so the insert is late but succeeds. SQLite sleeps
  // between its attempts and may notice the release some time afterwards, so only a lower bound is
  // checked.
  std::thread releaser([&] {
    std::this_thread::sleep_for(700ms);
    lock.release();
  });
  auto inserted = pool.execute("INSERT INTO folders (id, name) VALUES ('f2', 'Home')").wait();
  const auto waited = std::chrono::steady_clock::now() - started;
  // Joined before the ASSERT below, which may return from the test: destroying a thread that is
  // still joinable ends the whole process.
  releaser.join();
  ASSERT_TRUE(inserted.has_value()) << inserted.error();
  EXPECT_GE(waited, 600ms);
}

TEST_F(PoolTest, AnotherProcessHoldingTheLockPastTheBusyTimeOutMakesTheStatementFail) {
  DatabasePool pool = open_with_schema(options());  // the program's 5 s busy time-out
  ExclusiveLockHolder lock(dir_.path() / "test.db");
  const auto started = std::chrono::steady_clock::now();
  auto inserted = pool.execute("INSERT INTO folders (id, name) VALUES ('f2', 'Home')").wait();
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(inserted.has_value());
  EXPECT_EQ(inserted.error(), "error returned from database: (code: 5) database is locked");
  // Shows that the statement really waited before giving up; the 100 ms below the full 5 s are
  // slack for timing.
  EXPECT_GE(waited, 4900ms);
  lock.release();
  // The same key is accepted now, so the failed attempt left no row behind and the connection is
  // not stuck.
  EXPECT_TRUE(pool.execute("INSERT INTO folders (id, name) VALUES ('f2', 'Home')").wait());
}

TEST_F(PoolTest, HandlesAreSafeToShareAcrossThreadsAndToDropInAnyOrder) {
  for (int round = 0; round < 4; ++round) {
    // Held in an optional so that this handle can be dropped while the threads still use their
    // copies.
    std::optional<DatabasePool> pool = open(options());
    // The file outlives each round's pool, so the table is created only once and the rows add up
    // over the rounds.
    if (round == 0) {
      ASSERT_TRUE(pool->execute("CREATE TABLE t (n INTEGER)").wait());
    }
    std::vector<std::thread> users;
    for (int t = 0; t < 6; ++t) {
      // Each thread owns a copy of the handle, so the last one may be dropped on any of these
      // threads or on this one.
      users.emplace_back([copy = *pool, t] {
        for (std::int64_t i = 0; i < 4; ++i) {
          auto done = copy.execute("INSERT INTO t VALUES (?1)", {t * 100 + i}).wait();
          EXPECT_TRUE(done.has_value()) << done.error();
        }
      });
    }
    pool.reset();  // the threads' copies keep it alive
    for (auto& user : users) user.join();
  }
  DatabasePool pool = open(options());
  auto count = pool.fetch_all("SELECT count(*) FROM t").wait();
  ASSERT_TRUE(count.has_value());
  // 4 rounds of 6 threads with 4 inserts each make 96 rows, counted through a new pool after the
  // others are gone.
  EXPECT_EQ(count->rows[0][0], Value(std::int64_t{4 * 6 * 4}));
}

// The connection's statement cache, driven directly on a private handle.
TEST(StatementCacheTest, KeepsTheMostRecentlyUsedTextsUpToItsCapacity) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  auto prepared = [db](const char* sql) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK);
    detail::PreparedText text;
    text.emplace_back(statement);
    return text;
  };
  {
    // The cache lives in an inner block because it owns its statements, and sqlite3_close refuses
    // with a busy error while any statement of the handle is not finalised.
    detail::StatementCache cache(2);
    cache.insert("SELECT 1", prepared("SELECT 1"));
    cache.insert("SELECT 2", prepared("SELECT 2"));
    // A lookup counts as a use. With room for two, this leaves SELECT 2 as the least recently
    // used, so inserting SELECT 3 drops that one and keeps SELECT 1.
    ASSERT_NE(cache.find("SELECT 1"), nullptr);  // now the most recent
    cache.insert("SELECT 3", prepared("SELECT 3"));
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.find("SELECT 2"), nullptr);
    ASSERT_NE(cache.find("SELECT 1"), nullptr);
    EXPECT_STREQ(sqlite3_sql(cache.find("SELECT 3")->front().get()), "SELECT 3");
  }
  EXPECT_EQ(sqlite3_close(db), SQLITE_OK);  // every statement was finalised
}

}  // namespace
}  // namespace quillnest::db
