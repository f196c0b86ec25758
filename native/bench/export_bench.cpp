// The HTML export of 10 000 snippets, beside the sqlite3 shell reading the same rows and then
// writing a file of as many bytes as our page. "x_sqlite3" is our time divided by the shell's
// (both measured in this run, same number of repetitions); "sqlite3_ms" is the shell's mean.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "bench_app.h"
#include "db/row_mapping.h"
#include "db/setup.h"
#include "export/export_command.h"
#include "export/export_page.h"
#include "runtime/runtime.h"

namespace {

namespace fs = std::filesystem;
using namespace quillnest;
using Clock = std::chrono::steady_clock;

// 20 folders and `count` snippets of a few lines each with markup to escape, three tags, and a
// mix of flags; one in thirteen is in the recycle bin.
constexpr const char* kSeed = R"(
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1)
INSERT INTO snippets (id, content, tags, folder_id, is_pinned, is_favorite, is_todo, is_done,
                      is_archived, archived_at, deleted_at, created_at, updated_at)
SELECT printf('%08x-0000-4000-8000-%012x', i, i * 7919),
       printf('Note %d <b>"check"</b> & list' || char(10) || '- milk' || char(10) ||
              '- 鸡蛋 卵 (x%d)' || char(10) || 'see https://example.com/%d', i, i % 12, i),
       printf('tag%d, topic%d,area%d', i % 1000, (i * 7) % 100, i % 10),
       CASE WHEN i % 3 = 0 THEN NULL ELSE printf('folder-%d', i % 20) END,
       i % 5 = 0, i % 4 = 0, i % 6 = 0, i % 12 = 0, i % 9 = 0,
       CASE WHEN i % 9 = 0 THEN 1700000000000 + i * 1000 END,
       CASE WHEN i % 13 = 0 THEN 1700000000000 + i * 1000 END,
       1700000000000 + i * 1000, 1700000000500 + i * 1000
FROM n)";

// Read by the shell in the comparison and by the pool before the rendering benchmark. The text is
// pasted between single quotes in a shell command, so neither this query nor the folder one may
// contain a single quote.
constexpr const char* kSnippetQuery =
    "SELECT id, content, tags, folder_id, is_pinned, is_favorite, is_todo, is_done, "
    "is_archived, archived_at, deleted_at, created_at, updated_at FROM snippets "
    "WHERE deleted_at IS NULL ORDER BY is_archived ASC, is_pinned DESC, created_at DESC";
constexpr const char* kFolderQuery =
    "SELECT id, name, created_at FROM folders ORDER BY created_at ASC";

// A seeded data directory that lives as long as one benchmark run. `dir` is declared before `app`
// because members are initialised in declaration order and `app` is built from it. The name
// depends only on process id and count, so two stores of the same count must not exist at once.
struct Store {
  explicit Store(std::int64_t count)
      : dir(fs::temp_directory_path() /
            fmt::format("quillnest-export-bench-{}-{}", ::getpid(), count)),
        app(dir, dir / "Downloads") {
    fs::remove_all(dir);
    bench::set_up_or_abort(app);
    // Comes after the set-up because the pool is taken from the app's state.
    pool = *app.state().try_get<db::DatabasePool>();
    // The folders go in before the snippets that refer to them: snippet 41 gets folder-1 (41 %
    // 20), while 42 gets none because it divides by 3. The names hold markup characters, so folder
    // names need escaping too.
    for (int f = 0; f < 20; ++f) {
      if (!pool->execute("INSERT INTO folders (id, name, created_at) VALUES (?1, ?2, ?3)",
                         {fmt::format("folder-{}", f), fmt::format("Folder <{}> & co", f),
                          std::int64_t{f}})
               .wait()) {
        std::abort();
      }
    }
    // The count bounds the recursion, giving ids from 0 to count - 1. A count of 0 would still
    // insert one row, since the recursion starts from row 0.
    if (auto seeded = pool->execute(kSeed, {count}).wait(); !seeded) {
      fmt::print(stderr, "seeding failed: {}\n", seeded.error());
      std::abort();
    }
  }
  ~Store() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  fs::path dir;
  bench::BenchApp app;
  std::optional<db::DatabasePool> pool;
};

double elapsed_ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

void BM_ExportNotesAsHtml(benchmark::State& state) {
  Store store(state.range(0));
  double ours_ms = 0;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    const auto started = Clock::now();
    auto result =
        runtime::global().block_on(html_export::export_notes_as_html(store.app, *store.pool, "en"));
    ours_ms += elapsed_ms(started);
    if (!result) {
      state.SkipWithError(result.error().c_str());
      return;
    }
    bytes = result->bytes;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["page_bytes"] = static_cast<double>(bytes);

  // Built after the loop because it needs the page size that the exports reported. `&&` makes a
  // failed read fail the whole command, and the redirection creates the file but not the Downloads
  // directory, which must exist by then.
  const std::string command =
      fmt::format("sqlite3 '{0}' '{1}; {2};' > /dev/null && head -c {3} /dev/zero > '{4}'",
                  (store.dir / "quillnest.db").string(), kSnippetQuery, kFolderQuery, bytes,
                  (store.dir / "Downloads" / "shell.html").string());
  double shell_ms = 0;
  // Repeats as often as the loop above, so the ratio of the totals is also the ratio of the means:
  // 300 ms against 600 ms over 3 runs gives x_sqlite3 0.5 and sqlite3_ms 200.
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
    const auto started = Clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("the sqlite3 shell failed");
      return;
    }
    shell_ms += elapsed_ms(started);
  }
  state.counters["sqlite3_ms"] = shell_ms / static_cast<double>(state.iterations());
  state.counters["x_sqlite3"] = ours_ms / shell_ms;
}
BENCHMARK(BM_ExportNotesAsHtml)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Rendering alone, on records read beforehand.
void BM_RenderExportPage(benchmark::State& state) {
  Store store(state.range(0));
  // Fetched and mapped outside the timed loop, so only rendering is measured.
  auto snippets = db::collect_snippet_rows(*store.pool->fetch_all(kSnippetQuery).wait());
  auto folders = db::collect_folder_rows(*store.pool->fetch_all(kFolderQuery).wait());
  for (auto _ : state) {
    std::string page = html_export::render_export_page(*snippets, *folders, "en");
    benchmark::DoNotOptimize(page);
  }
  // Counts rendered records, not seeded ones: of 10000 rows, the 770 whose number divides by 13
  // are in the recycle bin and the query drops them, leaving 9230.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(snippets->size()));
}
BENCHMARK(BM_RenderExportPage)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
