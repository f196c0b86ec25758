#include "platform/gtk/bridge.h"

#include <atomic>
#include <memory>
#include <random>
#include <string>

#include "app/bridge_message.h"

namespace quillnest::platform::gtk {
namespace {

// A page promise waiting for its answer. Created and destroyed on the main thread only.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  app::BridgeReply answer;

  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
};

gboolean deliver(gpointer data) {
  std::unique_ptr<PendingReply> pending(static_cast<PendingReply*>(data));
  JSCValue* value = jsc_value_new_object(pending->context, nullptr, nullptr);
  // From bytes with their length: an error text may hold a NUL.
  const std::string& source = pending->answer.text;
  GBytes* bytes = g_bytes_new_static(source.data(), source.size());
  JSCValue* text = jsc_value_new_string_from_bytes(pending->context, bytes);
  g_bytes_unref(bytes);
  jsc_value_object_set_property(value, pending->answer.key, text);
  g_object_unref(text);
  webkit_script_message_reply_return_value(pending->reply, value);
  g_object_unref(value);
  return G_SOURCE_REMOVE;
}

// Hands the reply to the main loop, where WebKit may be touched. Always queued (never run in
// place), so an answer from a worker thread can't touch WebKit while the loop isn't running.
void send(PendingReply* pending, commands::Answer answer) {
  pending->answer = app::bridge_reply(std::move(answer));
  g_idle_add_full(G_PRIORITY_DEFAULT, deliver, pending, nullptr);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
  const auto& handler = *static_cast<const CallHandler*>(data);
  auto* pending = new PendingReply(reply, jsc_value_get_context(value));

  if (!jsc_value_is_string(value)) {
    send(pending, tl::unexpected(std::string("malformed bridge message: not a string")));
    return TRUE;
  }
  char* text = jsc_value_to_string(value);
  auto message = app::decode_bridge_message(text);
  g_free(text);
  if (!message) {
    send(pending, tl::unexpected(std::move(message.error())));
    return TRUE;
  }

  // Exactly one answer reaches the page: a second one finds the slot empty.
  auto slot = std::make_shared<std::atomic<PendingReply*>>(pending);
  handler(commands::Call{std::move(message->name), std::move(message->args),
                         [slot](commands::Answer answer) {
                           if (PendingReply* waiting = slot->exchange(nullptr)) {
                             send(waiting, std::move(answer));
                           }
                         }});
  return TRUE;
}

// A fresh, unguessable name for the message handler. The view exposes the handler by name in
// every frame, sandboxed ones included; only the top frame's bridge script is told the name,
// so a sub-frame has no way to post a call.
std::string secret_channel_name() {
  std::random_device entropy;  // the system's cryptographic source
  std::string name = "quillnest-";
  constexpr char kHex[] = "0123456789abcdef";
  for (int word = 0; word < 4; ++word) {
    auto bits = entropy();
    for (int nibble = 0; nibble < 8; ++nibble, bits >>= 4) name += kHex[bits & 0xf];
  }
  return name;
}

}  // namespace

void install_bridge(WebKitUserContentManager* manager, const CallHandler& handler) {
  const std::string name = secret_channel_name();
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, name.c_str(),
                                                                         nullptr);
  const std::string signal = "script-message-with-reply-received::" + name;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_message),
                   const_cast<CallHandler*>(&handler));

  const std::string source = app::bridge_script(name);
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace quillnest::platform::gtk
