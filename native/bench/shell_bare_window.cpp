// The yardstick: a bare WebKitGTK window of the same size loading an empty page whose script
// posts one message and waits for the reply, then posts a second one; the second prints the
// time since QUILLNEST_BENCH_T0_NS. Default web context, no custom scheme, no database.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>

#include "bench_clock.h"
#include "shell/gtk/gpu_devices.h"

namespace {

using quillnest::bench::ms_since_start;

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer) {
  char* text = jsc_value_to_string(value);
  if (g_strcmp0(text, "started") == 0) {
    std::printf("first_answer_ms %.1f\n", ms_since_start());
    std::fflush(stdout);
  }
  g_free(text);
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), "{\"ok\":[]}");
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  // Painted as the program paints its window.
  quillnest::shell::gtk::paint_with_cpu_without_gpu();
  gdk_set_allowed_backends("x11");
  gtk_init(&argc, &argv);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "bare", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::bare", G_CALLBACK(on_message),
                   nullptr);
  WebKitUserScript* script = webkit_user_script_new(
      "window.webkit.messageHandlers.bare.postMessage('first')"
      ".then(() => window.webkit.messageHandlers.bare.postMessage('started'));",
      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
      nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1120, 720);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  g_object_unref(content);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><title>bare</title>",
                            "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
