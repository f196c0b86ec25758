#pragma once

#include <filesystem>

namespace quillnest::shell::gtk {

// Whether `dev` (the system's /dev) holds a GPU the web view could draw with: a DRM render node
// (dri/renderD*) or NVIDIA's own device (nvidia0, nvidia1, ...).
bool gpu_device_present(const std::filesystem::path& dev);

// Without a GPU in `dev`, tells the web view to paint with the CPU and to draw each frame
// straight into the window, unless the user has chosen already (WEBKIT_SKIA_ENABLE_CPU_RENDERING,
// WEBKIT_DISABLE_COMPOSITING_MODE set). Otherwise WebKitGTK draws through Mesa's software
// emulation of a GPU, which on our list page was twice as slow to scroll, held about 100 MiB
// more, and ended the web process now and then inside the emulation; and even painting with the
// CPU, it still composited every frame through that emulation, which took longer than anything
// the page did when a card left or moved in a long list. Changes the environment: call it
// before any other thread exists and before the web view starts its processes.
void paint_with_cpu_without_gpu(const std::filesystem::path& dev = "/dev");

}  // namespace quillnest::shell::gtk
