#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "platform/linux/gpu_devices.h"

namespace quillnest::platform::linuxos {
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
  const auto root = std::filesystem::temp_directory_path() / ("gpu-devices-" + std::to_string(::getpid()));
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

}  // namespace
}  // namespace quillnest::platform::linuxos
