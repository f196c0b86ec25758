// Start-up set-up and the full snippet listing at scale, each beside the sqlite3 shell doing the
// same work on the same file. The counter "x_sqlite3" is our time divided by the shell's (both
// measured in this run, same number of repetitions); "sqlite3_ms" is the shell's mean time.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "bench_app.h"
#include "commands/snippet_listing.h"
#include "db/pool.h"
#include "db/row_mapping.h"
#include "db/setup.h"
#include "platform/app.h"
#include "records/serialize.h"
#include "runtime/runtime.h"

namespace {

namespace fs = std::filesystem;
using namespace quillnest;
using Clock = std::chrono::steady_clock;
using bench::BenchApp;

constexpr const char* kListSql = R"(
SELECT id, content, tags, folder_id, is_pinned, is_favorite, is_todo, is_done, is_archived,
       archived_at, deleted_at, created_at, updated_at
FROM snippets
ORDER BY updated_at DESC)";

// What the window's listing reads: the table's own order, put in order after the rows.
constexpr const char* kScanSql = R"(
SELECT id, content, tags, folder_id, is_pinned, is_favorite, is_todo, is_done, is_archived,
       archived_at, deleted_at, created_at, updated_at
FROM snippets
ORDER BY rowid DESC)";

std::string tags_of(std::size_t i) {
  return fmt::format("tag{},topic{},area{}", i % 1000, (i * 7) % 100, i % 10);
}

std::int64_t created_at_of(std::size_t i) {
  return 1700000000000 + static_cast<std::int64_t>(i) * 1000;
}

// A data directory whose database holds `count` snippets with three tags each, after one
// start (so every tag is recorded, as on every later start), plus the shell's scripts.
struct Store {
  ~Store() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  fs::path dir;
  fs::path file;
  fs::path init_script;  // the statements of one set-up, as the shell runs them
};

void must(int code, sqlite3* db) {
  if (code != SQLITE_OK && code != SQLITE_DONE) {
    fmt::print(stderr, "seeding failed: {}\n", sqlite3_errmsg(db));
    std::abort();
  }
}

const Store& store(std::size_t count) {
  static std::map<std::size_t, std::unique_ptr<Store>> stores;
  auto& slot = stores[count];
  if (slot) return *slot;
  slot = std::make_unique<Store>();
  Store& s = *slot;
  s.dir = fs::temp_directory_path() / fmt::format("quillnest-bench-{}-{}", ::getpid(), count);
  fs::remove_all(s.dir);
  s.file = s.dir / "quillnest.db";
  {
    BenchApp app(s.dir);
    bench::set_up_or_abort(app);
  }
  sqlite3* db = nullptr;
  must(sqlite3_open(s.file.c_str(), &db), db);
  must(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* insert = nullptr;
  must(sqlite3_prepare_v2(db,
                          "INSERT INTO snippets (id, content, tags, folder_id, is_pinned,"
                          " is_archived, created_at, updated_at, archived_at, deleted_at)"
                          " VALUES (?1, ?2, ?3, NULL, ?4, ?5, ?6, ?7, ?8, ?9)",
                          -1, &insert, nullptr),
       db);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string id = fmt::format("{:08x}-0000-4000-8000-{:012x}", i, i * 7919);
    const std::string content = fmt::format(
        "Note {} — remember to \"check\" the list:\n- milk\n- eggs\t(x{})\nsee "
        "https://example.com/{}",
        i, i % 12, i);
    const std::string tags = tags_of(i);
    const bool archived = i % 9 == 0;
    sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, content.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, tags.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 4, i % 5 == 0);
    sqlite3_bind_int(insert, 5, archived);
    sqlite3_bind_int64(insert, 6, created_at_of(i));
    sqlite3_bind_int64(insert, 7, created_at_of(i) + 500);
    if (archived) {
      sqlite3_bind_int64(insert, 8, created_at_of(i) + 600);
    } else {
      sqlite3_bind_null(insert, 8);
    }
    if (i % 13 == 0) {
      sqlite3_bind_int64(insert, 9, created_at_of(i) + 700);
    } else {
      sqlite3_bind_null(insert, 9);
    }
    must(sqlite3_step(insert), db);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  must(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
  {
    BenchApp app(s.dir);  // records every tag, as the first start after an upgrade would
    if (auto ready = runtime::global().block_on(db::init_database(app)); !ready) std::abort();
  }

  // The same statements one set-up runs, in the same order, each on its own (autocommit).
  s.init_script = s.dir / "init.sql";
  std::ofstream script(s.init_script);
  script << ".timeout 5000\nPRAGMA foreign_keys = ON;\n"
         << "CREATE TABLE IF NOT EXISTS folders (id TEXT PRIMARY KEY, name TEXT NOT NULL,"
            " created_at INTEGER NOT NULL);\n"
         << "CREATE TABLE IF NOT EXISTS snippets (id TEXT PRIMARY KEY, content TEXT NOT NULL,"
            " tags TEXT NOT NULL, folder_id TEXT, is_pinned INTEGER NOT NULL DEFAULT 0,"
            " is_favorite INTEGER NOT NULL DEFAULT 0, is_todo INTEGER NOT NULL DEFAULT 0,"
            " is_done INTEGER NOT NULL DEFAULT 0, is_archived INTEGER NOT NULL DEFAULT 0,"
            " created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL,"
            " FOREIGN KEY(folder_id) REFERENCES folders(id));\n"
         << "PRAGMA table_info(snippets);\nPRAGMA table_info(snippets);\n"
         << "SELECT tags, created_at, CASE WHEN is_archived = 1 AND archived_at IS NULL THEN rowid"
            " END FROM snippets;\n"
         // Every archived row has its time here: the update starts past the last row.
         << "UPDATE snippets SET archived_at = updated_at WHERE rowid >= 9223372036854775807"
            " AND is_archived = 1 AND archived_at IS NULL;\n"
         << "CREATE TABLE IF NOT EXISTS tags (name TEXT PRIMARY KEY, created_at INTEGER NOT"
            " NULL);\n";
  for (std::size_t i = 0; i < count; ++i) {
    const std::string tags = tags_of(i);
    std::size_t start = 0;
    while (start <= tags.size()) {
      const std::size_t comma = std::min(tags.find(',', start), tags.size());
      script << "INSERT INTO tags (name, created_at) VALUES ('" << tags.substr(start, comma - start)
             << "', " << created_at_of(i) << ") ON CONFLICT(name) DO NOTHING;\n";
      start = comma + 1;
    }
  }
  return s;
}

double run_shell_ms(const std::string& command) {
  const auto started = Clock::now();
  if (std::system(command.c_str()) != 0) {
    fmt::print(stderr, "failed: {}\n", command);
    std::abort();
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

// Puts the shell's mean time and our ratio to it beside the benchmark's own figures.
void compare_with_shell(benchmark::State& state, double ours_ms, const std::string& command) {
  double shell_ms = 0;
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
    shell_ms += run_shell_ms(command);
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["sqlite3_ms"] = shell_ms / runs;
  state.counters["x_sqlite3"] = ours_ms / shell_ms;
}

double elapsed_ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// A pool on the store's file, or none, the benchmark skipped with the reason.
std::optional<db::DatabasePool> open_pool(benchmark::State& state, const Store& s) {
  auto pool = db::DatabasePool::open({.file = s.file});
  if (pool) return std::move(*pool);
  state.SkipWithError(pool.error().c_str());
  return std::nullopt;
}

void BM_InitDatabase(benchmark::State& state) {
  const Store& s = store(static_cast<std::size_t>(state.range(0)));
  double ours_ms = 0;
  for (auto _ : state) {
    const auto started = Clock::now();
    BenchApp app(s.dir);
    auto ready = runtime::global().block_on(db::init_database(app));
    if (!ready) state.SkipWithError(ready.error().c_str());
    ours_ms += elapsed_ms(started);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  compare_with_shell(
      state, ours_ms,
      fmt::format("sqlite3 '{}' < '{}' > /dev/null", s.file.string(), s.init_script.string()));
}
BENCHMARK(BM_InitDatabase)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What list_snippets does: every row written straight into the JSON array.
void BM_ListSnippets(benchmark::State& state) {
  const Store& s = store(static_cast<std::size_t>(state.range(0)));
  auto pool = open_pool(state, s);
  if (!pool) return;
  double ours_ms = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto started = Clock::now();
    auto json = runtime::global().block_on(commands::write_snippet_list(*pool, kListSql));
    bytes = json->size();
    benchmark::DoNotOptimize(json);
    ours_ms += elapsed_ms(started);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["json_bytes"] = static_cast<double>(bytes);
  std::string query = kListSql;
  std::replace(query.begin(), query.end(), '\n', ' ');
  compare_with_shell(state, ours_ms,
                     fmt::format("sqlite3 -json '{}' '{}' > /dev/null", s.file.string(), query));
}
BENCHMARK(BM_ListSnippets)->Arg(100000)->MinTime(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the window's list_snippets does: runs of 1 MiB of snippets in their fields form, handed
// over as the rows are read, then their order. "first_run_ms" is the time until the first run was
// handed over.
void BM_ListSnippetsInRuns(benchmark::State& state) {
  const Store& s = store(static_cast<std::size_t>(state.range(0)));
  auto pool = open_pool(state, s);
  if (!pool) return;
  double first_ms = 0;
  for (auto _ : state) {
    const auto started = Clock::now();
    std::optional<double> first;
    const commands::PartSink parts{std::size_t{1} << 20, [&](std::string run) {
                                     if (!first) first = elapsed_ms(started);
                                     benchmark::DoNotOptimize(run);
                                   }};
    auto order =
        runtime::global().block_on(commands::write_snippet_list_in_parts(*pool, kScanSql, parts));
    benchmark::DoNotOptimize(order);
    first_ms += first.value_or(0);
  }
  state.counters["first_run_ms"] = first_ms / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListSnippetsInRuns)
    ->Arg(100000)
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The pool's part of the listing alone: every row fetched into memory.
void BM_FetchAllSnippets(benchmark::State& state) {
  const Store& s = store(static_cast<std::size_t>(state.range(0)));
  auto pool = open_pool(state, s);
  if (!pool) return;
  for (auto _ : state) {
    auto rows = pool->fetch_all(kListSql).wait();
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FetchAllSnippets)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The mapping and writing alone, on rows fetched beforehand.
void BM_CollectAndSerializeSnippets(benchmark::State& state) {
  const Store& s = store(static_cast<std::size_t>(state.range(0)));
  auto pool = open_pool(state, s);
  if (!pool) return;
  auto fetched = pool->fetch_all(kListSql).wait();
  for (auto _ : state) {
    state.PauseTiming();
    db::ResultSet rows = *fetched;
    state.ResumeTiming();
    auto snippets = db::collect_snippet_rows(std::move(rows));
    std::string json = records::serialize_snippets(*snippets);
    benchmark::DoNotOptimize(json);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CollectAndSerializeSnippets)
    ->MinTime(2)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
