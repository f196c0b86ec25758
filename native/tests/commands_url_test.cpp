/*
 * Tests open_external_url at two levels. The first test uses the app's recording opener to see
 * which addresses pass the scheme check. The others use the real GIO opener against a private
 * desktop set-up, in which a small shell script is the default handler for https and writes down
 * the arguments it was started with. That set-up is a global test environment, so it is in place
 * before the first test runs; wait_for_starts then collects and clears what the script wrote.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/gio_url_opener.h"
#include "records/serialize.h"
#include "support/commands_fixture.h"

namespace quillnest::testing {
namespace {

namespace fs = std::filesystem;

// The address is escaped as a JSON string, so quotes and tabs in the test addresses arrive intact.
std::string url_args(std::string_view url) {
  std::string args = R"({"url":)";
  records::append_json_string(args, url);
  return args + "}";
}

TEST(OpenExternalUrl, OnlyExactHttpAndHttpsPrefixesAreHandedOver) {
  TempDir dir;
  TestApp app(dir.path());
  const std::vector<std::string> accepted = {"https://", "http://", "https://example.com/a?b=c&d",
                                             "http://x y"};
  // The prefix is compared byte for byte: upper case, leading blanks, a missing slash and a longer
  // scheme such as `httpss` are each enough to be refused.
  const std::vector<std::string> refused = {"HTTPS://example.com",
                                            "Http://example.com",
                                            " https://example.com",
                                            "\thttp://x",
                                            "https:/example.com",
                                            "https:example.com",
                                            "http:",
                                            "",
                                            "mailto:a@example.com",
                                            "file:///etc/passwd",
                                            "javascript:alert(1)",
                                            "ftp://example.com",
                                            "httpss://x"};
  for (const auto& url : accepted) {
    EXPECT_EQ(send(app, "open_external_url", url_args(url)).value(), "null") << url;
  }
  for (const auto& url : refused) {
    EXPECT_EQ(send(app, "open_external_url", url_args(url)).error(), "unsupported url scheme")
        << url;
  }
  // Equality in content and order also shows that no refused address reached the opener.
  EXPECT_EQ(app.recorder().opened(), accepted);
}

// GIO reads the XDG directories once per process, so the recorder is registered as the default
// handler of https addresses before anything in this process asks GIO.
class RecorderHandler : public ::testing::Environment {
 public:
  static const fs::path& root() { return dir().path(); }
  static fs::path calls() { return root() / "calls"; }

  void SetUp() override {
    const fs::path data = root() / "data";
    const fs::path config = root() / "config";
    const fs::path empty = root() / "empty";
    for (const auto& path : {data / "applications", config, empty, calls()}) {
      fs::create_directories(path);
    }
    // Each start of the handler writes its arguments, NUL-separated, into a file of its own.
    const fs::path script = root() / "record-url";
    // The shell's process id names the file, which keeps simultaneous starts apart. Writing to a
    // .part file and renaming it means a reader finds either no finished file or a complete one.
    // The stream is a temporary, closed at the end of the statement, so the script is fully
    // written before it can be run.
    std::ofstream(script) << "#!/bin/sh\n"
                             "out=\""
                          << calls().string()
                          << "/$$\"\n"
                             "printf '%s\\0' \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n";
    fs::permissions(script, fs::perms::owner_all);
    // `%u` stands for a single address, which the handler receives as one argument.
    std::ofstream(data / "applications" / "quillnest-test-recorder.desktop")
        << "[Desktop Entry]\nType=Application\nName=Recorder\nNoDisplay=true\n"
        << "Exec=" << script.string() << " %u\n"
        << "MimeType=x-scheme-handler/https;\n";
    // Makes the recorder the default for https only; http is left without a handler, which the
    // refusal test relies on.
    std::ofstream(config / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/https=quillnest-test-recorder.desktop\n";

    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // Nothing of the machine's own handlers, modules or session bus may take part.
    ::setenv("XDG_DATA_DIRS", empty.c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", empty.c_str(), 1);
    ::setenv("GIO_MODULE_DIR", empty.c_str(), 1);
    ::setenv("GIO_USE_VFS", "local", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  }

 private:
  static TempDir& dir() {
    // Created on first use and kept until the process exits, so the set-up and the tests see the
    // same directory.
    static TempDir instance;
    return instance;
  }
};

// Runs during static initialisation, ahead of the tests. GoogleTest takes ownership of the
// environment and deletes it.
const auto* const kRecorder = ::testing::AddGlobalTestEnvironment(new RecorderHandler);

// The argument lists of every start of the handler, once `count` of them have finished.
std::vector<std::vector<std::string>> wait_for_starts(std::size_t count) {
  // The handler runs as a separate process, so its files are polled for. After 20 seconds whatever
  // is there is returned, and the caller's comparison fails instead of hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::vector<fs::path> files;
  while (std::chrono::steady_clock::now() < deadline) {
    // Each pass lists the directory afresh; without this, files seen earlier would be counted
    // twice.
    files.clear();
    for (const auto& entry : fs::directory_iterator(RecorderHandler::calls())) {
      if (entry.path().extension() != ".part") files.push_back(entry.path());
    }
    // A count of 0 is met by the first pass, so such a call returns at once with the files
    // present.
    if (files.size() >= count) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::vector<std::vector<std::string>> starts;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> argv;
    // Every argument ends with a NUL, so an empty argument is kept and no extra one appears at the
    // end.
    for (std::string arg; std::getline(in, arg, '\0');) argv.push_back(arg);
    starts.push_back(argv);
    // Removing the file makes the next call report only later starts.
    fs::remove(file);
  }
  return starts;
}

TEST(OpenExternalUrl, TheAddressReachesTheDefaultHandlerAsOneUnchangedArgument) {
  const fs::path probe = RecorderHandler::root() / "probe";
  const std::string p = probe.string();
  // The address is full of shell syntax: a pipe, quotes, command substitution, semicolons and
  // ampersands. Were a shell to interpret it, the touch commands would leave files beside `probe`.
  // `%41` must not be decoded to A, nor the spaces escaped.
  const std::string url = "https://example.com/a?x=1&y=2|" + p + "-pipe^caret%20%41'single'" +
                          "\"double\"$(touch " + p + "-subst)`touch " + p + "-tick`;touch " + p +
                          "-semi&touch " + p + "-amp #frag";
  // Declared before the app, which is given its address, so that it is destroyed after it.
  platform::linuxos::GioUrlOpener gio;
  TempDir dir;
  TestApp app(dir.path(), &gio);
  ASSERT_EQ(send(app, "open_external_url", url_args(url)).value(), "null");

  EXPECT_EQ(wait_for_starts(1), (std::vector<std::vector<std::string>>{{url}}));
  // Checked only after the handler has reported, when the address has gone all the way through.
  for (const char* suffix : {"-pipe", "-subst", "-tick", "-semi", "-amp"}) {
    EXPECT_FALSE(fs::exists(p + suffix)) << suffix;
  }
}

TEST(OpenExternalUrl, ARefusalOfTheSystemIsTheAnswer) {
  platform::linuxos::GioUrlOpener gio;
  TempDir dir;
  TestApp app(dir.path(), &gio);
  // Nothing handles http addresses here.
  auto answer = send(app, "open_external_url", url_args("http://example.com"));
  ASSERT_FALSE(answer.has_value());
  // The wording belongs to the system, so only the presence of a message is required.
  EXPECT_FALSE(answer.error().empty());
  // A NUL cannot travel in an argument; cutting the address short would open another one.
  answer = send(app, "open_external_url", R"({"url":"https://example.com/\u0000.evil"})");
  ASSERT_FALSE(answer.has_value());
  EXPECT_TRUE(wait_for_starts(0).empty());
}

}  // namespace
}  // namespace quillnest::testing
