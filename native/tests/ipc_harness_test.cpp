// Drives the built quillnest-ipc program over pipes, as the browser end-to-end tests do.

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/commands_fixture.h"

extern char** environ;

namespace quillnest::testing {
namespace {

namespace fs = std::filesystem;

// One running harness with its three standard streams on pipes.
class Harness {
 public:
  // `data_home` becomes XDG_DATA_HOME; HOME and XDG_CONFIG_HOME point beside it. Each of
  // `extra_env` ("NAME=value") takes the place of the variable of that name.
  explicit Harness(const fs::path& root, const fs::path& data_home,
                   const std::vector<std::string>& extra_env = {}) {
    int in[2], out[2], err[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    EXPECT_EQ(::pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
      posix_spawn_file_actions_addclose(&actions, fd);
    }

    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
      std::string_view variable(*entry);
      const bool replaced = std::any_of(extra_env.begin(), extra_env.end(), [&](auto& extra) {
        return variable.starts_with(extra.substr(0, extra.find('=') + 1));
      });
      if (!variable.starts_with("XDG_") && !variable.starts_with("HOME=") && !replaced)
        env.emplace_back(variable);
    }
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    env.push_back("XDG_DATA_HOME=" + data_home.string());
    env.push_back("XDG_CONFIG_HOME=" + (root / "config").string());
    env.push_back("HOME=" + (root / "home").string());
    std::vector<char*> envp;
    for (auto& variable : env) envp.push_back(variable.data());
    envp.push_back(nullptr);

    std::string program = QUILLNEST_BINARY_DIR "/tools/quillnest-ipc";
    char* argv[] = {program.data(), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    in_ = ::fdopen(in[1], "w");
    out_ = ::fdopen(out[0], "r");
    err_ = ::fdopen(err[0], "r");
  }

  ~Harness() {
    close_input();
    if (pid_ > 0) wait();
    std::fclose(out_);
    std::fclose(err_);
  }

  void send(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), in_);
    std::fputc('\n', in_);
    std::fflush(in_);
  }

  void close_input() {
    if (in_) std::fclose(in_);
    in_ = nullptr;
  }

  // The next line of standard output without its line break; "" at end of output.
  std::string read_line() { return read_line_from(out_); }
  std::string read_all_errors() {
    std::string text;
    for (std::string line; !(line = read_line_from(err_)).empty();) text += line + "\n";
    return text;
  }

  // The exit status, once the process has ended.
  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static std::string read_line_from(FILE* stream) {
    std::string line;
    for (int c; (c = std::fgetc(stream)) != EOF && c != '\n';) line.push_back(static_cast<char>(c));
    return line;
  }

  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  FILE* err_ = nullptr;
};

TEST(IpcHarness, AnswersEveryLineAsTheWindowsBridgeDoes) {
  TempDir dir;
  Harness harness(dir.path(), dir.path() / "data");
  const std::vector<std::pair<std::string, std::string>> exchanges = {
      {R"({"id":1,"cmd":"upsert_folder","args":{"folder":{"id":"f1","name":"Work","created_at":2}}})",
       R"({"id":1,"ok":null})"},
      {R"({"id":"two","cmd":"list_folders","args":{}})",
       R"({"id":"two","ok":[{"id":"f1","name":"Work","created_at":2}]})"},
      {R"({"id":[3],"cmd":"list_tags"})", R"({"id":[3],"ok":[]})"},
      {R"({"id":4,"cmd":"delete_snippet","args":{"id":5}})",
       R"({"id":4,"err":"invalid args `id` for command `delete_snippet`: invalid type: integer `5`, expected a string"})"},
      {R"({"id":5,"cmd":"delete_snippet","bytes":"AQID"})",
       R"({"id":5,"err":"invalid args `id` for command `delete_snippet`: command delete_snippet expected a value for key id but the IPC call used a bytes payload"})"},
      {R"({"id":6,"cmd":"List_tags","args":{}})",
       R"({"id":6,"err":"Command List_tags not found"})"},
      {R"({"id":7,"cmd":"plugin:app|version"})",
       R"({"id":7,"err":"Command plugin:app|version not allowed by ACL"})"},
      {R"({"id":8,"cmd":"open_external_url","args":{"url":"HTTPS://x"}})",
       R"({"id":8,"err":"unsupported url scheme"})"},
  };
  for (const auto& [request, answer] : exchanges) {
    harness.send(request);
    EXPECT_EQ(harness.read_line(), answer) << request;
  }

  // Lines that are no request are answered, with their id when one can be read, and the
  // harness carries on.
  const std::vector<std::pair<std::string, std::string>> malformed = {
      {"not json", "null"},
      {"[1]", "null"},
      {R"({"id":9})", "9"},
      {R"({"id":10,"cmd":3})", "10"},
      {R"({"id":11,"cmd":"list_tags","bytes":"**"})", "11"},
      // JSON that breaks off keeps an id read before the fault.
      {R"({"id":13,"cmd":"list_tags","args":{)", "13"},
      {R"( { "id" : {"k":[1,"}"]} , "cmd":"list_tags",})", R"({"k":[1,"}"]})"},
      {R"({"cmd":"list_tags","id":"a\"b" "args":{}})", R"("a\"b")"},
      {R"({"id":1,"id":14,"cmd":"list_tags"} trailing)", "14"},
      {R"({"id":tru,"cmd":"list_tags"})", "null"},
      {R"({"cmd":"list_tags" "id":15})", "null"},
      {R"({"id":"\ud800","cmd":"list_tags"})", "null"},
  };
  for (const auto& [line, id] : malformed) {
    harness.send(line);
    const auto answer = json(harness.read_line());
    const auto& object = std::get<records::JsonObject>(answer.value);
    EXPECT_EQ(records::write_json(object.at("id")), id) << line;
    EXPECT_EQ(std::get<std::string>(object.at("err").value).rfind("invalid request: ", 0), 0u)
        << line;
  }
  harness.send(R"({"id":12,"cmd":"list_tags"})");
  EXPECT_EQ(harness.read_line(), R"({"id":12,"ok":[]})");
  harness.close_input();
  EXPECT_EQ(harness.read_line(), "");
  EXPECT_EQ(harness.wait(), 0);
}

TEST(IpcHarness, CallsRunConcurrentlyAndPendingOnesAreAwaitedAtEndOfInput) {
  TempDir dir;
  Harness harness(dir.path(), dir.path() / "data");
  harness.send(R"({"id":"ready","cmd":"list_tags"})");
  ASSERT_EQ(harness.read_line(), R"({"id":"ready","ok":[]})");

  // A second connection holds the write lock, so a write waits while reads go on.
  const fs::path file = dir.path() / "data" / "com.quillnest.app" / "quillnest.db";
  sqlite3* blocker = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &blocker), SQLITE_OK);
  // Its COMMIT may need the exclusive lock, which waits out the harness's brief read locks.
  sqlite3_busy_timeout(blocker, 5000);
  ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  harness.send(R"({"id":"slow","cmd":"upsert_tag","args":{"tag":{"name":"late","created_at":1}}})");
  harness.send(R"({"id":"fast","cmd":"list_folders","args":{}})");
  harness.close_input();
  EXPECT_EQ(harness.read_line(), R"({"id":"fast","ok":[]})");

  ASSERT_EQ(sqlite3_exec(blocker, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(blocker);
  EXPECT_EQ(harness.read_line(), R"({"id":"slow","ok":null})");
  EXPECT_EQ(harness.read_line(), "");
  EXPECT_EQ(harness.wait(), 0);
}

std::string snippet_line(std::size_t id, const char* folder, std::size_t at) {
  return fmt::format(
      R"({{"id":{},"cmd":"upsert_snippet","args":{{"snippet":{{"id":"s{}","content":"note {}",)"
      R"("tags":"work,t{}","folder_id":{},"is_pinned":false,"is_favorite":false,"is_todo":false,)"
      R"("is_done":false,"is_archived":false,"archived_at":null,"deleted_at":null,)"
      R"("created_at":{},"updated_at":{}}}}}}})",
      at, id, id, id % 7, folder, at, at);
}

// Sends `lines` at once (from a thread of its own, so that neither pipe fills while the other
// waits) and gives every answer that is not ok, with how many there were.
std::map<std::string, int> failures_of_burst(Harness& harness,
                                             const std::vector<std::string>& lines) {
  std::thread sender([&] {
    for (const auto& line : lines) harness.send(line);
  });
  std::map<std::string, int> failures;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line = harness.read_line();
    if (line.empty()) {
      ++failures["(no answer)"];
      break;
    }
    const auto answer = json(line);
    const auto& object = std::get<records::JsonObject>(answer.value);
    if (auto error = object.find("err"); error != object.end()) {
      ++failures[std::get<std::string>(error->second.value)];
    }
  }
  sender.join();
  return failures;
}

// Thousands of our own calls at once, as the page sends them: none waits behind another of ours
// long enough to fail.
TEST(IpcHarness, BurstsOfThousandsOfWritesAllSucceed) {
  TempDir dir;
  Harness harness(dir.path(), dir.path() / "data");
  harness.send(
      R"({"id":0,"cmd":"upsert_folder","args":{"folder":{"id":"f1","name":"Work","created_at":1}}})");
  ASSERT_EQ(harness.read_line(), R"({"id":0,"ok":null})");

  // Notes saved into the folder, some deleted again, with listings among them.
  std::vector<std::string> mixed;
  const char* const lists[] = {"list_snippets", "list_tags", "list_folders"};
  for (std::size_t i = 1; i <= 3000; ++i) {
    if (i % 6 < 4) {
      mixed.push_back(snippet_line(i, R"("f1")", i));
    } else if (i % 6 == 4) {
      mixed.push_back(fmt::format(R"({{"id":{},"cmd":"{}"}})", i, lists[i / 6 % 3]));
    } else {
      mixed.push_back(
          fmt::format(R"({{"id":{},"cmd":"delete_snippet","args":{{"id":"s{}"}}}})", i, i - 2));
    }
  }
  EXPECT_EQ(failures_of_burst(harness, mixed), (std::map<std::string, int>{}));

  // A folder deleted: every note that may be in it saved out of it first, all at once (the calls
  // above raced each other, so some deletes came before their notes), then the folder.
  std::vector<std::string> moved;
  for (std::size_t i = 1; i <= 3000; ++i) {
    if (i % 6 < 4) moved.push_back(snippet_line(i, "null", 4000 + i));
  }
  EXPECT_EQ(failures_of_burst(harness, moved), (std::map<std::string, int>{}));
  harness.send(R"({"id":1,"cmd":"delete_folder","args":{"id":"f1"}})");
  EXPECT_EQ(harness.read_line(), R"({"id":1,"ok":null})");

  // Purged: every note deleted at once.
  std::vector<std::string> purge;
  for (std::size_t i = 1; i <= 3000; ++i) {
    purge.push_back(
        fmt::format(R"({{"id":{},"cmd":"delete_snippet","args":{{"id":"s{}"}}}})", i, i));
  }
  EXPECT_EQ(failures_of_burst(harness, purge), (std::map<std::string, int>{}));
  harness.send(R"({"id":2,"cmd":"list_snippets"})");
  EXPECT_EQ(harness.read_line(), R"({"id":2,"ok":[]})");
  harness.close_input();
  EXPECT_EQ(harness.wait(), 0);
}

TEST(IpcHarness, ABrowserThatACallStartsWritesNothingAmongTheAnswers) {
  TempDir dir;
  const fs::path data = dir.path() / "data";
  const fs::path empty = dir.path() / "empty";
  const fs::path done = dir.path() / "browser-done";
  for (const auto& path : {data / "applications", dir.path() / "config", empty}) {
    fs::create_directories(path);
  }
  const fs::path script = dir.path() / "chatty-browser";
  std::ofstream(script) << "#!/bin/sh\n"
                           "for i in 1 2 3 4 5 6; do echo \"opening $1 ($i)\"; done\n"
                           "echo 'warning: no profile' >&2\n"
                           "touch '"
                        << done.string() << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  std::ofstream(data / "applications" / "quillnest-test-chatty.desktop")
      << "[Desktop Entry]\nType=Application\nName=Chatty\nNoDisplay=true\n"
      << "Exec=" << script.string() << " %u\nMimeType=x-scheme-handler/https;\n";
  std::ofstream(dir.path() / "config" / "mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/https=quillnest-test-chatty.desktop\n";
  // Nothing of the machine's own handlers, modules or session bus may take part.
  Harness harness(dir.path(), data,
                  {"XDG_DATA_DIRS=" + empty.string(), "XDG_CONFIG_DIRS=" + empty.string(),
                   "GIO_MODULE_DIR=" + empty.string(), "GIO_USE_VFS=local",
                   "DBUS_SESSION_BUS_ADDRESS=disabled:"});

  harness.send(R"({"id":1,"cmd":"open_external_url","args":{"url":"https://example.com/"}})");
  EXPECT_EQ(harness.read_line(), R"({"id":1,"ok":null})");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(done) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(fs::exists(done)) << "the browser never ran";

  harness.send(R"({"id":2,"cmd":"list_tags"})");
  harness.close_input();
  EXPECT_EQ(harness.read_line(), R"({"id":2,"ok":[]})");
  EXPECT_EQ(harness.read_line(), "");
  EXPECT_EQ(harness.wait(), 0);
}

TEST(IpcHarness, ASetUpFailureEndsWithStatus101) {
  TempDir dir;
  // A file stands where the data directory's parent must be created.
  std::ofstream(dir.path() / "blocked") << "not a directory";
  Harness harness(dir.path(), dir.path() / "blocked");
  EXPECT_EQ(harness.wait(), 101);
  EXPECT_EQ(harness.read_line(), "");
  EXPECT_FALSE(harness.read_all_errors().empty());
}

}  // namespace
}  // namespace quillnest::testing
