/*
 * Runs the sqlite3 shell as a child process and steers it through two pipes, one for its input and
 * one for its output. The constructor sends the statement that opens the transaction and waits for
 * a reply line; release() sends the commit and reaps the child. Failures in the constructor are
 * recorded as non-fatal, so the test goes on.
 */
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

extern char** environ;

namespace quillnest::testing {

// Another process (the sqlite3 command-line shell) holding an exclusive lock on a database
// file from construction until release() or destruction.
class ExclusiveLockHolder {
 public:
  explicit ExclusiveLockHolder(const std::filesystem::path& file) {
    int to_child[2];
    int from_child[2];
    // Close-on-exec keeps these descriptors out of the shell; the dup2 copies made below lack the
    // flag and become its standard input and output.
    if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe failed";
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    std::string program = "sqlite3";
    std::string path = file.string();
    char* argv[] = {program.data(), path.data(), nullptr};
    const int spawned = posix_spawnp(&pid_, "sqlite3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_child[0]);
    ::close(from_child[1]);
    input_ = ::fdopen(to_child[1], "w");
    output_ = ::fdopen(from_child[0], "r");
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start sqlite3";
      pid_ = -1;
      return;
    }
    std::fputs("BEGIN EXCLUSIVE;\n.print locked\n", input_);
    // Without the flush the commands stay in this process's buffer and the fgets below waits for
    // ever.
    std::fflush(input_);
    char line[64] = {};
    if (!std::fgets(line, sizeof line, output_) || std::string(line) != "locked\n") {
      ADD_FAILURE() << "sqlite3 did not take the lock";
    }
  }

  ~ExclusiveLockHolder() { release(); }
  ExclusiveLockHolder(const ExclusiveLockHolder&) = delete;
  ExclusiveLockHolder& operator=(const ExclusiveLockHolder&) = delete;

  // Commits, ends the shell and waits for it to exit.
  void release() {
    if (input_) {
      std::fputs("COMMIT;\n.quit\n", input_);
      // Closing flushes the commit to the shell, so it must come before waitpid.
      std::fclose(input_);
      input_ = nullptr;
    }
    if (output_) {
      std::fclose(output_);
      output_ = nullptr;
    }
    // Given -1, waitpid would wait for any child of the test process.
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
  std::FILE* input_ = nullptr;
  std::FILE* output_ = nullptr;
};

}  // namespace quillnest::testing
