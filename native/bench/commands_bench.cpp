// The commands as the page calls them (through dispatch_command, answer included), each beside
// the sqlite3 shell doing the same statements on a file of its own, measured in the same run
// with the same number of repetitions. "x_sqlite3" is our time divided by the shell's;
// "sqlite3_ms" is the shell's mean time per repetition.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_app.h"
#include "commands/dispatch.h"
#include "commands/snippet_listing.h"
#include "db/setup.h"
#include "platform/app.h"
#include "records/json_value.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace quillnest;
using Clock = std::chrono::steady_clock;

// A fresh directory of its own for each application.
fs::path fresh_dir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / fmt::format("quillnest-bench-{}-{}", ::getpid(), name);
  fs::remove_all(dir);
  return dir;
}

// An application with its database set up in a fresh directory of its own.
class BenchApp final : public bench::BenchApp {
 public:
  explicit BenchApp(const std::string& name) : BenchApp(Fresh{fresh_dir(name)}) {}
  ~BenchApp() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  fs::path file() const { return dir_ / "quillnest.db"; }

 private:
  struct Fresh {
    fs::path dir;
  };
  explicit BenchApp(Fresh fresh) : bench::BenchApp(fresh.dir), dir_(std::move(fresh.dir)) {
    bench::set_up_or_abort(*this);
  }

  fs::path dir_;
};

// Dispatches one call and waits for its answer, as the page's call does.
commands::Answer call(platform::App& app, std::string name, std::string_view args) {
  auto answered = std::make_shared<std::promise<commands::Answer>>();
  auto answer = answered->get_future();
  commands::Call request{
      std::move(name), records::Arguments{*records::parse_json(args)},
      [answered](commands::Answer result) { answered->set_value(std::move(result)); }};
  if (!commands::dispatch_command(app, request)) std::abort();
  return answer.get();
}

double ms_since(Clock::time_point started) {
  return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

void report(benchmark::State& state, double ours_ms, double shell_ms) {
  state.counters["sqlite3_ms"] = shell_ms / static_cast<double>(state.iterations());
  state.counters["x_sqlite3"] = ours_ms / shell_ms;
}

// `count` snippets of a realistic shape, written in one transaction beside the commands.
// With `varied`, each note also holds Chinese and Japanese text and the other fields vary, as
// in native/bench/list_bench.
void seed(const fs::path& file, std::size_t count, bool varied = false) {
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  bool fine = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db,
                                 "INSERT INTO snippets (id, content, tags, is_pinned, is_archived,"
                                 " archived_at, deleted_at, created_at, updated_at)"
                                 " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                                 -1, &insert, nullptr) == SQLITE_OK;
  for (std::size_t i = 0; fine && i < count; ++i) {
    const auto id = fmt::format("{:08x}-0000-4000-8000-{:012x}", i, i * 7919);
    const auto content =
        varied ? fmt::format(
                     "Note number {} : remember to \"check\" the list —\n- milk\n- eggs\t(x{})\n"
                     "会议记录 {} · メモ see https://example.com/{} #tag{} #topic{}",
                     i, i % 12, i % 97, i, i % 1000, i % 100)
               : fmt::format(
                     "Note {} — remember to \"check\" the list:\n- milk\n- eggs\t(x{})\nsee "
                     "https://example.com/{}",
                     i, i % 12, i);
    const auto tags = fmt::format("tag{},topic{},area{}", i % 1000, (i * 7) % 100, i % 10);
    const auto created = 1700000000000 + static_cast<std::int64_t>(i) * 1000;
    sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, content.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, tags.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 4, i % 5 == 0);
    sqlite3_bind_int(insert, 5, i % 9 == 0);
    if (i % 9 == 0)
      sqlite3_bind_int64(insert, 6, created + 600);
    else
      sqlite3_bind_null(insert, 6);
    if (i % 13 == 0)
      sqlite3_bind_int64(insert, 7, created + 700);
    else
      sqlite3_bind_null(insert, 7);
    sqlite3_bind_int64(insert, 8, created);
    sqlite3_bind_int64(insert, 9, created + (i % 4 == 0 ? 0 : 500));  // some equal times
    fine = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
  }
  sqlite3_finalize(insert);
  fine = fine && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!fine) {
    fmt::print(stderr, "seeding failed: {}\n", sqlite3_errmsg(db));
    std::abort();
  }
  sqlite3_close(db);
}

// Runs the sqlite3 shell once with `args`, its output thrown away, and waits for it.
void run_shell(std::vector<std::string> args) {
  args.insert(args.begin(), "sqlite3");
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = 0;
  if (posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv.data(), environ) != 0 ||
      ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fmt::print(stderr, "the sqlite3 shell failed\n");
    std::abort();
  }
  posix_spawn_file_actions_destroy(&actions);
}

// The shell reading statements on its standard input, as one long-lived connection; each batch
// ends with a marker line so that we know when its statements have finished.
class ShellSession {
 public:
  explicit ShellSession(const fs::path& file) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::string program = "sqlite3", batch = "-batch", path = file.string();
    char* argv[] = {program.data(), batch.data(), path.data(), nullptr};
    if (posix_spawnp(&pid_, "sqlite3", &actions, nullptr, argv, environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    in_ = ::fdopen(in[1], "w");
    out_ = ::fdopen(out[0], "r");
    // The settings every pooled connection has.
    run(".timeout 5000\nPRAGMA foreign_keys = ON;\n");
  }
  ~ShellSession() {
    std::fclose(in_);
    ::waitpid(pid_, nullptr, 0);
    std::fclose(out_);
  }

  // Runs the statements one after another and waits until the last has finished.
  void run(const std::string& statements) {
    std::fputs(statements.c_str(), in_);
    std::fputs(".print done\n", in_);
    std::fflush(in_);
    char line[64];
    while (std::fgets(line, sizeof line, out_)) {
      if (std::string_view(line) == "done\n") return;
    }
    fmt::print(stderr, "the sqlite3 shell stopped\n");
    std::abort();
  }

 private:
  pid_t pid_ = 0;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

void BM_ListSnippets(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  static std::map<std::size_t, std::unique_ptr<BenchApp>> apps;
  auto& app = apps[count];
  if (!app) {
    app = std::make_unique<BenchApp>(fmt::format("list-{}", count));
    seed(app->file(), count);
  }
  double ours_ms = 0;
  double shell_ms = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto started = Clock::now();
    auto answer = call(*app, "list_snippets", "{}");
    const double ms = ms_since(started);
    if (!answer) {
      state.SkipWithError(answer.error().c_str());
      break;
    }
    bytes = answer->size();
    ours_ms += ms;
    state.SetIterationTime(ms / 1000.0);

    started = Clock::now();
    run_shell({"-json", app->file().string(), std::string(commands::kListSnippetsSql)});
    shell_ms += ms_since(started);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["json_bytes"] = static_cast<double>(bytes);
  report(state, ours_ms, shell_ms);
}
BENCHMARK(BM_ListSnippets)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

// The listing in the parts a web view takes, 1 MiB each: "first_ms" is when the first part was
// handed over, the iteration's time when the answer (the order) came after the last.
void BM_ListSnippetsInParts(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  BenchApp app(fmt::format("parts-{}", count));
  seed(app.file(), count, true);
  double first_ms = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto answered = std::make_shared<std::promise<commands::Answer>>();
    auto answer = answered->get_future();
    const auto started = Clock::now();
    std::optional<Clock::time_point> first;
    std::size_t handed = 0;
    commands::Call request{
        "list_snippets", records::Arguments{*records::parse_json("{}")},
        [answered](commands::Answer result) { answered->set_value(std::move(result)); },
        commands::PartSink{std::size_t{1} << 20, [&](std::string part) {
                             if (!first) first = Clock::now();
                             handed += part.size();
                           }}};
    if (!commands::dispatch_command(app, request)) std::abort();
    const auto result = answer.get();
    const double ms = ms_since(started);
    if (!result || !first) {
      state.SkipWithError(result ? "no parts" : result.error().c_str());
      break;
    }
    first_ms += std::chrono::duration<double, std::milli>(*first - started).count();
    bytes = handed;
    state.SetIterationTime(ms / 1000.0);
  }
  state.counters["first_ms"] = first_ms / static_cast<double>(state.iterations());
  state.counters["part_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ListSnippetsInParts)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

// One snippet with three tags per call (one new tag name each time, two already known), one
// call at a time; the shell runs the same four statements with the same values, each on its
// own (autocommit), on a file of its own.
void BM_UpsertSnippet(benchmark::State& state) {
  BenchApp ours("upsert-ours");
  BenchApp shells("upsert-shell");
  ShellSession shell(shells.file());
  double ours_ms = 0;
  double shell_ms = 0;
  std::int64_t i = 0;
  for (auto _ : state) {
    ++i;
    const auto id = fmt::format("{:08x}-0000-4000-8000-000000000000", i);
    const auto tags = fmt::format("new{},known{},always", i, i % 10);
    const auto time = 1700000000000 + i;
    const auto args = fmt::format(
        R"({{"snippet":{{"id":"{}","content":"Note {} with some text","tags":"{}","folder_id":null,)"
        R"("is_pinned":false,"is_favorite":true,"is_todo":false,"is_done":false,)"
        R"("is_archived":false,"archived_at":null,"deleted_at":null,"created_at":{},)"
        R"("updated_at":{}}}}})",
        id, i, tags, time, time);
    auto started = Clock::now();
    auto answer = call(ours, "upsert_snippet", args);
    const double ms = ms_since(started);
    if (!answer) {
      state.SkipWithError(answer.error().c_str());
      break;
    }
    ours_ms += ms;
    state.SetIterationTime(ms / 1000.0);

    std::string statements = fmt::format(
        "INSERT INTO snippets (id, content, tags, folder_id, is_pinned, is_favorite, is_todo,"
        " is_done, is_archived, archived_at, deleted_at, created_at, updated_at)"
        " VALUES ('{}', 'Note {} with some text', '{}', NULL, 0, 1, 0, 0, 0, NULL, NULL, {}, {})"
        " ON CONFLICT(id) DO UPDATE SET content = excluded.content, tags = excluded.tags,"
        " folder_id = excluded.folder_id, is_pinned = excluded.is_pinned,"
        " is_favorite = excluded.is_favorite, is_todo = excluded.is_todo,"
        " is_done = excluded.is_done, is_archived = excluded.is_archived,"
        " archived_at = excluded.archived_at, deleted_at = excluded.deleted_at,"
        " updated_at = excluded.updated_at;\n",
        id, i, tags, time, time);
    for (const auto& name :
         {fmt::format("new{}", i), fmt::format("known{}", i % 10), std::string("always")}) {
      statements += fmt::format(
          "INSERT INTO tags (name, created_at) VALUES ('{}', {}) ON CONFLICT(name) DO NOTHING;\n",
          name, time);
    }
    started = Clock::now();
    shell.run(statements);
    shell_ms += ms_since(started);
  }
  report(state, ours_ms, shell_ms);
}
BENCHMARK(BM_UpsertSnippet)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
