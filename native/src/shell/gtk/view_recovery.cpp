/*
 * Watches one view for the end of its web process and chooses between reloading the page, showing
 * a built-in crash page and only logging. The choice rests on a small record kept per view: the
 * time of the latest end and whether reloading was given up. The signal connection owns that
 * record and frees it when the connection goes away.
 */
#include "shell/gtk/view_recovery.h"

#include <cstdio>

namespace quillnest::shell::gtk {
namespace {

// No script and nothing to load: it must show even when the page itself is what crashes.
constexpr const char* kCrashedPage = R"html(<!doctype html>
<html lang="en">
  <head>
    <meta charset="UTF-8" />
    <meta http-equiv="Content-Security-Policy" content="default-src 'none'" />
    <title>Quillnest</title>
  </head>
  <body>
    <h1>Quillnest</h1>
    <p>The view crashed twice in a short time, so it was not restarted again. Your saved notes
    are kept: close Quillnest and open it again.</p>
  </body>
</html>
)html";

struct Recovery {
  std::string url;
  gint64 last_end = 0;  // monotonic microseconds of the latest end; 0 before the first
  bool gave_up = false;
};

const char* describe(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "it crashed or was killed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "it exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "it was ended on request";
  }
  // Reached for a reason value that none of the cases names.
  return "for an unknown reason";
}

void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto& recovery = *static_cast<Recovery*>(data);
  const gint64 now = g_get_monotonic_time();
  // An end at 100 s followed by one at 120 s counts as again; one at 131 s does not. The zero test
  // is needed because the monotonic clock may itself be below the window, which would make a first
  // end look like a second.
  const bool again =
      recovery.last_end != 0 && now - recovery.last_end < kCrashLoopWindowSeconds * G_USEC_PER_SEC;
  // Stored on each end, so the gap is measured from the latest one: ends 40 s apart reload the
  // page each time, however many there are.
  recovery.last_end = now;

  // Tested before `again`, so once the crash page was chosen no later end reloads anything, even
  // hours afterwards. Nothing resets the flag.
  if (recovery.gave_up) {
    std::fprintf(stderr, "Quillnest: the view's web process ended again (%s)\n", describe(reason));
  } else if (again) {
    // Reloading a page that keeps crashing would only loop; say so and stop.
    std::fprintf(stderr,
                 "Quillnest: the view's web process ended (%s), the second time within %d s; "
                 "showing the crash page\n",
                 describe(reason), static_cast<int>(kCrashLoopWindowSeconds));
    recovery.gave_up = true;
    // Without a base address the content loads as about:blank, which the view's navigation policy
    // accepts.
    webkit_web_view_load_html(view, kCrashedPage, nullptr);
  } else {
    std::fprintf(stderr, "Quillnest: the view's web process ended (%s); reloading the page\n",
                 describe(reason));
    webkit_web_view_load_uri(view, recovery.url.c_str());
  }
  std::fflush(stderr);
}

}  // namespace

void recover_from_web_process_ends(WebKitWebView* view, std::string url) {
  auto* recovery = new Recovery{std::move(url)};
  g_signal_connect_data(
      view, "web-process-terminated", G_CALLBACK(on_terminated), recovery,
      [](gpointer data, GClosure*) { delete static_cast<Recovery*>(data); }, GConnectFlags{});
}

}  // namespace quillnest::shell::gtk
