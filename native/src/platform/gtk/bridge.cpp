#include "platform/gtk/bridge.h"

#include <atomic>
#include <memory>
#include <string>

#include "app/bridge_message.h"
#include "app/reply_store.h"

namespace quillnest::platform::gtk {
namespace {

// Lists longer than this go in parts (app::bridge_reply). Measured with 100 000 notes (41 MiB):
// parts of 0.5 to 1 MiB took about half the time of one reply, 4 MiB parts gained less, and
// parts of 256 KiB lost again to the cost of each message.
constexpr std::size_t kPartSize = std::size_t{1} << 20;

// A page promise waiting for its answer. Created and destroyed on the main thread only.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  std::shared_ptr<ReplyChannel> replies;
  app::BridgeReply answer;

  PendingReply(WebKitScriptMessageReply* r, JSCContext* c, std::shared_ptr<ReplyChannel> channel)
      : reply(webkit_script_message_reply_ref(r)),
        context(JSC_CONTEXT(g_object_ref(c))),
        replies(std::move(channel)) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
};

void set_string(JSCValue* object, const char* key, const std::string& source, JSCContext* context) {
  // From bytes with their length: an error text may hold a NUL.
  GBytes* bytes = g_bytes_new_static(source.data(), source.size());
  JSCValue* text = jsc_value_new_string_from_bytes(context, bytes);
  g_bytes_unref(bytes);
  jsc_value_object_set_property(object, key, text);
  g_object_unref(text);
}

gboolean deliver(gpointer data) {
  std::unique_ptr<PendingReply> pending(static_cast<PendingReply*>(data));
  JSCValue* value = jsc_value_new_object(pending->context, nullptr, nullptr);
  set_string(value, pending->answer.key, pending->answer.text, pending->context);
  if (!pending->answer.rest.empty()) {
    const auto parts = static_cast<double>(pending->answer.rest.size());
    set_string(
        value, "rest",
        pending->replies->keep(std::move(pending->answer.list), std::move(pending->answer.rest)),
        pending->context);
    JSCValue* count = jsc_value_new_number(pending->context, parts);
    jsc_value_object_set_property(value, "parts", count);
    g_object_unref(count);
  }
  webkit_script_message_reply_return_value(pending->reply, value);
  g_object_unref(value);
  return G_SOURCE_REMOVE;
}

// A later part of a long list, answered in place: this is the main thread, and the part's text
// is made in memory used again from the part before.
void answer_part(WebKitScriptMessageReply* reply, JSCContext* context, ReplyChannel& replies,
                 const app::PartRequest& request) {
  static const std::string kNotFound = "bridge reply part not found";
  const std::string* part = replies.take(request.token, request.index);
  JSCValue* value = jsc_value_new_object(context, nullptr, nullptr);
  set_string(value, part ? "ok" : "err", part ? *part : kNotFound, context);
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

// Hands the reply to the main loop, where WebKit may be touched. Always queued (never run in
// place), so an answer from a worker thread can't touch WebKit while the loop isn't running.
void send(PendingReply* pending, app::BridgeReply reply) {
  pending->answer = std::move(reply);
  g_idle_add_full(G_PRIORITY_DEFAULT, deliver, pending, nullptr);
}

void send(PendingReply* pending, commands::Answer answer) {
  send(pending, app::bridge_reply(std::move(answer), kPartSize));
}

struct BridgeData {
  const CallHandler* handler;
  std::shared_ptr<ReplyChannel> replies;
};

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
  const auto& bridge = *static_cast<const BridgeData*>(data);
  JSCContext* context = jsc_value_get_context(value);
  if (!jsc_value_is_string(value)) {
    send(new PendingReply(reply, context, bridge.replies),
         tl::unexpected(std::string("malformed bridge message: not a string")));
    return TRUE;
  }
  char* text = jsc_value_to_string(value);
  // The token came with the list's first part, through this channel only.
  if (const auto part = app::decode_part_request(text)) {
    g_free(text);
    answer_part(reply, context, *bridge.replies, *part);
    return TRUE;
  }
  auto message = app::decode_bridge_message(text);
  g_free(text);
  auto* pending = new PendingReply(reply, context, bridge.replies);
  if (!message) {
    send(pending, tl::unexpected(std::move(message.error())));
    return TRUE;
  }

  // Exactly one answer reaches the page: a second one finds the slot empty.
  auto slot = std::make_shared<std::atomic<PendingReply*>>(pending);
  (*bridge.handler)(commands::Call{std::move(message->name), std::move(message->args),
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
std::string secret_channel_name() { return "quillnest-" + app::secret_hex(128); }

}  // namespace

void install_bridge(WebKitUserContentManager* manager, const CallHandler& handler,
                    std::shared_ptr<ReplyChannel> replies) {
  const std::string name = secret_channel_name();
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, name.c_str(),
                                                                         nullptr);
  const std::string signal = "script-message-with-reply-received::" + name;
  g_signal_connect_data(
      manager, signal.c_str(), G_CALLBACK(on_message), new BridgeData{&handler, std::move(replies)},
      [](gpointer data, GClosure*) { delete static_cast<BridgeData*>(data); }, GConnectFlags{});

  const std::string source = app::bridge_script(name);
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace quillnest::platform::gtk
