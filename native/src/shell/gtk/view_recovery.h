#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace quillnest::shell::gtk {

// How long after one end of the web process a second end counts as a crash loop.
inline constexpr gint64 kCrashLoopWindowSeconds = 30;

// Brings `view` back when its web process ends (a crash, a kill, the memory limit): each end is
// logged on standard error with its reason, and the view loads `url` again. When the process
// ends again within kCrashLoopWindowSeconds, the view shows a small built-in page saying that
// it crashed instead, and stays on it. Call once per view, on the main thread.
void recover_from_web_process_ends(WebKitWebView* view, std::string url);

}  // namespace quillnest::shell::gtk
