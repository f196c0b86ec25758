/*
 * Creates a web view with its own context and connects everything that must be in place before the
 * first load. The data manager and context come first, then the asset scheme and the bridge, then
 * the view that takes them, then the signal handlers, and the load last, so the first navigation
 * already passes the policy. The bridge and the load watcher share one ReplyChannel, which is
 * emptied whenever a new page starts loading. WebDriver builds also allow automation and hand the
 * same view to the session.
 */
#include "shell/gtk/web_view.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "app/app_origin.h"
#include "identity.h"
#include "shell/gtk/asset_scheme.h"
#include "shell/gtk/view_recovery.h"

namespace quillnest::shell::gtk {
namespace {

// Returning TRUE tells WebKit that the decision was made here; FALSE leaves it to WebKit's default
// handling.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      // A request without an address is refused like a foreign one.
      if (uri && app::is_app_address(uri)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    // Refused whatever the target, so even one of the app's own pages cannot open a second window.
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    // Other decisions, such as those on responses, are not restricted here.
    default:
      return FALSE;
  }
}

// A new page never asks for the old page's parts.
void forget_replies_on_load(WebKitWebView* view, std::shared_ptr<ReplyChannel> replies) {
  // The connection owns a heap copy of the shared pointer and deletes it when the handler is
  // disconnected, so the channel lives at least as long as the handler can run.
  g_signal_connect_data(
      view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        // The start of the load is the right moment: clearing at a later stage could drop lists
        // that the new page has already opened.
        if (event == WEBKIT_LOAD_STARTED)
          static_cast<std::shared_ptr<ReplyChannel>*>(data)->get()->clear();
      }),
      new std::shared_ptr<ReplyChannel>(std::move(replies)),
      [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<ReplyChannel>*>(data); },
      GConnectFlags{});
}

#ifdef QUILLNEST_WEBDRIVER
// The session asks for a view to drive and gets the existing one instead of a newly created
// window.
WebKitWebView* hand_over_view(WebKitAutomationSession*, gpointer view) {
  return WEBKIT_WEB_VIEW(view);
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(identity::kProductName).c_str());
  webkit_application_info_set_version(info, identity::kVersionMajor, identity::kVersionMinor,
                                      identity::kVersionPatch);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(hand_over_view), view);
}

// WebDriver cannot add a script that runs before the page's own, so benchmarks and tests that
// watch the page from its first moment name a file here; it runs at document start, top frame.
void add_automation_init_script(WebKitUserContentManager* content) {
  const char* path = std::getenv("QUILLNEST_WEBDRIVER_INIT_SCRIPT");
  // An unset or empty variable means no script, and a file that cannot be read is skipped without
  // a message.
  if (!path || !*path) return;
  gchar* source = nullptr;
  if (!g_file_get_contents(path, &source, nullptr, nullptr)) return;
  WebKitUserScript* script =
      webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  // The content manager keeps its own reference to the script, so ours can go at once.
  webkit_user_script_unref(script);
  g_free(source);
}
#endif

}  // namespace

WebKitWebView* create_web_view(const WebViewOptions& options) {
  // These strings must stay in scope until the data manager is built, because it is given pointers
  // into them. A directory that is absent is passed as null, which leaves its location to WebKit.
  // A null value does not cut the property list short; only a null in the place of a name ends it.
  const std::string data_dir = options.data_dir ? options.data_dir->string() : std::string();
  const std::string cache_dir = options.cache_dir ? options.cache_dir->string() : std::string();
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", options.data_dir ? data_dir.c_str() : nullptr, "base-cache-directory",
      options.cache_dir ? cache_dir.c_str() : nullptr, nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  // A sandboxed web process sees only what is bound into it, and it reads the fontconfig file
  // named in the environment it inherits (the shell's aliases, or the user's own).
  if (const char* fonts = std::getenv("FONTCONFIG_FILE"); fonts && *fonts) {
    // TRUE makes the path read-only in the sandbox. It has to be added before a web process
    // starts, since a running one keeps the sandbox it was given.
    webkit_web_context_add_path_to_sandbox(context, fonts, TRUE);
  }
  register_asset_scheme(context, *options.assets);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  auto replies = std::make_shared<ReplyChannel>();
  // The bridge shares the channel here; the local pointer is moved to the load watcher further
  // down.
  install_bridge(content, *options.handler, replies);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);

#ifdef QUILLNEST_WEBDRIVER
  constexpr gboolean automated = TRUE;
  webkit_web_context_set_automation_allowed(context, TRUE);
  add_automation_init_script(content);
#else
  constexpr gboolean automated = FALSE;
#endif
  // The context, content manager and automation flag can be set only at construction, hence
  // g_object_new with properties instead of setters.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, "settings", settings,
                                            "is-controlled-by-automation", automated, nullptr));
#ifdef QUILLNEST_WEBDRIVER
  // Connected only now because the handler needs the view as its data.
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);
#endif
  // The view holds its own references from here on.
  g_object_unref(settings);
  g_object_unref(content);
  g_object_unref(context);

  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  forget_replies_on_load(view, std::move(replies));
  recover_from_web_process_ends(view, options.url);
  // Kept after the handlers: a load started earlier could run before the policy and crash recovery
  // are connected.
  webkit_web_view_load_uri(view, options.url.c_str());
  return view;
}

}  // namespace quillnest::shell::gtk
