#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "shell/gtk/gpu_devices.h"

namespace quillnest::shell::gtk {
namespace {

TEST(GpuDevicesTest, OnlyARenderNodeOrAnNvidiaDeviceCountsAsAGpu) {
  struct Case {
    std::initializer_list<const char*> entries;  // under a stand-in for /dev
    bool present;
  };
  const Case cases[] = {
      {{}, false},
      {{"null", "tty0"}, false},
      {{"dri/card0"}, false},  // a display controller alone draws nothing itself
      {{"dri/card0", "dri/renderD128"}, true},
      {{"nvidiactl", "nvidia-modeset", "nvidia-uvm"}, false},
      {{"nvidiactl", "nvidia0"}, true},
  };
  const auto root =
      std::filesystem::temp_directory_path() / ("gpu-devices-" + std::to_string(::getpid()));
  for (const auto& c : cases) {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::string listed;
    for (const char* entry : c.entries) {
      std::filesystem::create_directories((root / entry).parent_path());
      std::ofstream(root / entry).put('\n');
      listed += std::string(entry) + " ";
    }
    EXPECT_EQ(gpu_device_present(root), c.present) << listed;
  }
  std::filesystem::remove_all(root);
}

TEST(GpuDevicesTest, WithoutAGpuTheWebViewPaintsWithTheCpuAndDrawsStraightIntoTheWindow) {
  const auto root =
      std::filesystem::temp_directory_path() / ("gpu-none-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "dri");
  const char* cpu = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";
  const char* direct = "WEBKIT_DISABLE_COMPOSITING_MODE";
  const auto start = [&](const char* chosen) {
    ::unsetenv(cpu);
    ::unsetenv(direct);
    if (chosen) ::setenv(direct, chosen, 1);
    paint_with_cpu_without_gpu(root);
  };

  start(nullptr);
  EXPECT_STREQ(::getenv(cpu), "1");
  EXPECT_STREQ(::getenv(direct), "1");

  // A choice the user made stands.
  start("0");
  EXPECT_STREQ(::getenv(cpu), "1");
  EXPECT_STREQ(::getenv(direct), "0");

  std::ofstream(root / "dri" / "renderD128").put('\n');
  start(nullptr);
  EXPECT_EQ(::getenv(cpu), nullptr);
  EXPECT_EQ(::getenv(direct), nullptr);

  ::unsetenv(cpu);
  ::unsetenv(direct);
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace quillnest::shell::gtk
