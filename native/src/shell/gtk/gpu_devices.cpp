/*
 * Judges by the names of device files alone whether a GPU is there, without opening a device, and
 * sets the web view's drawing variables when none is found.
 */
#include "shell/gtk/gpu_devices.h"

#include <stdlib.h>

#include <cctype>
#include <string>
#include <system_error>

namespace quillnest::shell::gtk {
namespace {

bool has_entry(const std::filesystem::path& directory, bool (*matches)(const std::string&)) {
  std::error_code error;
  // A missing or unreadable directory sets `error` instead of throwing and counts as having no
  // match.
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
       it.increment(error)) {
    if (matches(it->path().filename().string())) return true;
  }
  return false;
}

bool is_render_node(const std::string& name) { return name.starts_with("renderD"); }

// nvidia0, nvidia1, ...; not nvidiactl or nvidia-modeset, which every driver install creates.
bool is_nvidia_gpu(const std::string& name) {
  // The size check is needed because plain "nvidia" has nothing after its six letters and would
  // pass the digit search. "nvidia0" passes; "nvidiactl" stops at the "c".
  return name.size() > 6 && name.starts_with("nvidia") &&
         name.find_first_not_of("0123456789", 6) == std::string::npos;
}

}  // namespace

bool gpu_device_present(const std::filesystem::path& dev) {
  return has_entry(dev / "dri", is_render_node) || has_entry(dev, is_nvidia_gpu);
}

void paint_with_cpu_without_gpu(const std::filesystem::path& dev) {
  if (gpu_device_present(dev)) return;
  ::setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", 0);
  ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
}

}  // namespace quillnest::shell::gtk
