// The Downloads lookup through XDG user-dirs. GLib reads HOME and XDG_CONFIG_HOME once per
// process, so every lookup runs in a fresh child with the environment it needs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/linux/xdg_paths.h"
#include "support/temp_dir.h"

namespace quillnest::platform::linuxos {
namespace {

namespace fs = std::filesystem;

class DownloadsLookup : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root_ / "home" / ".config"); }

  fs::path home() const { return root_ / "home"; }

  void write_user_dirs(const std::string& text) const {
    std::ofstream(home() / ".config" / "user-dirs.dirs") << text;
  }

  // In one child: writes each user-dirs.dirs text in turn ("(missing)" removes the file) and
  // looks Downloads up after each; one answer per text, the path or "(none)".
  std::vector<std::string> lookups(const std::vector<std::string>& user_dirs_files) const {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(fds[0]);
      ::setenv("HOME", home().c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", (home() / ".config").c_str(), 1);
      std::string answers;
      for (const std::string& text : user_dirs_files) {
        if (text == "(missing)") {
          fs::remove(home() / ".config" / "user-dirs.dirs");
        } else {
          write_user_dirs(text);
        }
        const auto dir = XdgPaths().downloads_dir();
        answers += (dir ? dir->string() : std::string("(none)")) + "\n";
      }
      const bool sent =
          ::write(fds[1], answers.data(), answers.size()) == static_cast<ssize_t>(answers.size());
      ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    std::string output;
    char buffer[1024];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> answers;
    for (std::size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos;
         start = end + 1) {
      answers.push_back(output.substr(start, end - start));
    }
    return answers;
  }

  quillnest::testing::TempDir dir_;
  const fs::path root_ = dir_.path();
};

TEST_F(DownloadsLookup, AnswersFromUserDirsEachTime) {
  const std::string h = home().string();
  const std::vector<std::pair<std::string, std::string>> cases{
      {"(missing)", "(none)"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "(none)"},
      {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", h + "/Downloads"},
      {"# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n", h + "/Téléchargements"},
      {"XDG_DOWNLOAD_DIR=\"/srv/dl\"\n", "/srv/dl"},
      {"XDG_DOWNLOAD_DIR=\"$HOME/\"\n", "(none)"},  // turned off
      {"XDG_DOWNLOAD_DIR=\"$HOME\"\n", "(none)"},
      {"XDG_DOWNLOAD_DIR=\"" + h + "\"\n", "(none)"},
      {"XDG_DOWNLOAD_DIR=\"$HOME/./\"\n", "(none)"},
      {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads/\"\n", h + "/Downloads"},
  };
  std::vector<std::string> files;
  for (const auto& [file, unused] : cases) files.push_back(file);
  // All in one process: a changed file must be seen by the next lookup.
  const std::vector<std::string> answers = lookups(files);
  ASSERT_EQ(answers.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(answers[i], cases[i].second) << cases[i].first;
  }
}

}  // namespace
}  // namespace quillnest::platform::linuxos
