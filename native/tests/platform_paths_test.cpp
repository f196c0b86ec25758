#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/linux/xdg_paths.h"

namespace quillnest::platform::linuxos {
namespace {

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (saved_) {
      ::setenv(name_, saved_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(XdgPathsTest, AppDataDirFollowsTheEnvironmentAtEveryCall) {
  struct Case {
    const char* xdg_data_home;
    const char* home;
    std::string expected;  // "" for "unknown path"
  };
  const Case cases[] = {
      {"/data/share", "/home/ana", "/data/share/com.quillnest.app"},
      {nullptr, "/home/ana", "/home/ana/.local/share/com.quillnest.app"},
      {"", "/home/ana", "/home/ana/.local/share/com.quillnest.app"},
      {"relative/share", "/home/ana", "/home/ana/.local/share/com.quillnest.app"},
      {"/data/share", nullptr, "/data/share/com.quillnest.app"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  const XdgPaths paths;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg_data_home ? c.xdg_data_home : "(unset)") + " / " +
                 (c.home ? c.home : "(unset)"));
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg_data_home);
    ScopedEnv home("HOME", c.home);
    auto dir = paths.app_data_dir();
    if (c.expected.empty()) {
      ASSERT_FALSE(dir.has_value());
      EXPECT_EQ(dir.error(), "unknown path");
    } else {
      ASSERT_TRUE(dir.has_value()) << dir.error();
      EXPECT_EQ(dir->string(), c.expected);
    }
  }
}

}  // namespace
}  // namespace quillnest::platform::linuxos
