#include "shell/gtk/bridge.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/message.h"
#include "bridge/reply.h"
#include "bridge/reply_store.h"
#include "bridge/script.h"
#include "platform/free_memory.h"

namespace quillnest::shell::gtk {
namespace {

// Lists longer than this come in parts, handed over by the command while it reads the rest.
// Measured with 100 000 notes (41 MiB): parts of 0.5 to 1 MiB took about half the time of one
// reply, 4 MiB parts gained less, and parts of 256 KiB lost again to the cost of each message.
// The command makes a part about as fast as the page parses one, so a smaller first part
// (128 KiB, then doubling) reached the page in 5 ms instead of 22 only to leave it waiting for
// the next ones: no gain.
constexpr std::size_t kPartSize = std::size_t{1} << 20;

// A page promise waiting for its answer. Created, used and destroyed on the main thread only.
class PagePromise {
 public:
  PagePromise(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~PagePromise() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  PagePromise(const PagePromise&) = delete;
  PagePromise& operator=(const PagePromise&) = delete;

  // Settles the promise with {key: text}, and `rest` (the token of the later parts) or `more`
  // (whether another part follows this one) when given.
  void settle(const char* key, std::string_view text, const std::string* rest = nullptr,
              std::optional<bool> more = std::nullopt) {
    JSCValue* value = jsc_value_new_object(context_, nullptr, nullptr);
    set_string(value, key, text);
    if (rest) set_string(value, "rest", *rest);
    if (more) {
      JSCValue* flag = jsc_value_new_boolean(context_, *more);
      jsc_value_object_set_property(value, "more", flag);
      g_object_unref(flag);
    }
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
  }

 private:
  void set_string(JSCValue* object, const char* key, std::string_view source) {
    // From bytes with their length: an error text may hold a NUL.
    GBytes* bytes = g_bytes_new_static(source.data(), source.size());
    JSCValue* text = jsc_value_new_string_from_bytes(context_, bytes);
    g_bytes_unref(bytes);
    jsc_value_object_set_property(object, key, text);
    g_object_unref(text);
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

// One call's way back to the page. The command's parts and its answer come from worker threads;
// they queue here in order and the main loop hands them on (always queued, never in place, so
// nothing touches WebKit while the loop isn't running). The first to arrive settles the page's
// call; when that is a part, the token of the later ones goes with it, and they wait in the
// channel until the page asks for them.
class Outgoing : public std::enable_shared_from_this<Outgoing> {
 public:
  Outgoing(std::unique_ptr<PagePromise> call, std::shared_ptr<ReplyChannel> replies)
      : call_(std::move(call)), replies_(std::move(replies)) {}
  // A call that was never answered lets go of its page promise on the main thread, the one
  // thread that may touch WebKit, wherever its last answerer was dropped.
  ~Outgoing() {
    if (!call_) return;
    g_idle_add_full(
        G_PRIORITY_DEFAULT, [](gpointer) { return G_SOURCE_REMOVE; }, call_.release(),
        [](gpointer call) { delete static_cast<PagePromise*>(call); });
  }
  Outgoing(const Outgoing&) = delete;
  Outgoing& operator=(const Outgoing&) = delete;

  // Any thread. Exactly one answer reaches the page: whatever follows the last is dropped.
  void push(bridge::BridgeReply reply, bool last) {
    std::lock_guard hold(lock_);
    if (ended_) return;
    ended_ = last;
    queued_.push_back({std::move(reply), last});
    if (scheduled_) return;
    scheduled_ = true;
    g_idle_add_full(G_PRIORITY_DEFAULT, drain, new std::shared_ptr<Outgoing>(shared_from_this()),
                    [](gpointer self) { delete static_cast<std::shared_ptr<Outgoing>*>(self); });
  }

 private:
  struct Queued {
    bridge::BridgeReply reply;
    bool last;
  };

  static gboolean drain(gpointer data) {
    auto& self = **static_cast<std::shared_ptr<Outgoing>*>(data);
    std::vector<Queued> queued;
    {
      std::lock_guard hold(self.lock_);
      queued.swap(self.queued_);
      self.scheduled_ = false;
    }
    for (auto& item : queued) self.hand_on(std::move(item));
    return G_SOURCE_REMOVE;
  }

  void hand_on(Queued item) {
    auto& [reply, last] = item;
    if (call_) {
      const std::unique_ptr<PagePromise> call = std::move(call_);
      if (last) {
        call->settle(reply.key, reply.text);
      } else {
        token_ = replies_->open();
        call->settle(reply.key, reply.text, &token_);
      }
    } else if (reply.key == std::string_view("err")) {
      replies_->fail(token_, std::move(reply.text));
    } else {
      replies_->add(token_, std::move(reply.text), last);
    }
  }

  std::mutex lock_;
  std::vector<Queued> queued_;  // guarded by lock_, as are the two flags
  bool scheduled_ = false;
  bool ended_ = false;
  // Main thread only.
  std::unique_ptr<PagePromise> call_;  // until the first answer or part settles it
  std::string token_;
  std::shared_ptr<ReplyChannel> replies_;
};

gboolean release_free_memory(gpointer) {
  platform::release_free_memory();
  return G_SOURCE_REMOVE;
}

// A later part of a long list, answered as soon as it is there. Once the last one is on its way,
// and the main loop has nothing else to do, the memory the parts took goes back to the system.
void answer_part(WebKitScriptMessageReply* reply, JSCContext* context, ReplyChannel& replies,
                 const bridge::PartRequest& request) {
  auto promise = std::make_shared<PagePromise>(reply, context);
  replies.take(request.token, request.index,
               [promise](const char* key, std::string_view text, bool more) {
                 promise->settle(key, text, nullptr, more);
                 if (!more) g_idle_add_full(G_PRIORITY_LOW, release_free_memory, nullptr, nullptr);
               });
}

struct BridgeData {
  const CallHandler* handler;
  std::shared_ptr<ReplyChannel> replies;
};

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
  const auto& bridge = *static_cast<const BridgeData*>(data);
  JSCContext* context = jsc_value_get_context(value);
  char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
  // The token came with the list's first part, through this channel only.
  if (const auto part = text ? bridge::decode_part_request(text) : std::nullopt) {
    g_free(text);
    answer_part(reply, context, *bridge.replies, *part);
    return TRUE;
  }
  auto outgoing =
      std::make_shared<Outgoing>(std::make_unique<PagePromise>(reply, context), bridge.replies);
  if (!text) {
    outgoing->push({"err", "malformed bridge message: not a string"}, true);
    return TRUE;
  }
  auto message = bridge::decode_bridge_message(text);
  g_free(text);
  if (!message) {
    outgoing->push({"err", std::move(message.error())}, true);
    return TRUE;
  }
  (*bridge.handler)(
      commands::Call{std::move(message->name), std::move(message->args),
                     [outgoing](commands::Answer answer) {
                       outgoing->push(bridge::bridge_reply(std::move(answer)), true);
                     },
                     // Parts come in ASCII (snippet_listing.h), ready for the page as they are.
                     commands::PartSink{kPartSize, [outgoing](std::string part) {
                                          outgoing->push({"ok", std::move(part)}, false);
                                        }}});
  return TRUE;
}

// A fresh, unguessable name for the message handler. The view exposes the handler by name in
// every frame, sandboxed ones included; only the top frame's bridge script is told the name,
// so a sub-frame has no way to post a call.
std::string secret_channel_name() { return "quillnest-" + bridge::secret_hex(128); }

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

  const std::string source = bridge::bridge_script(name);
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace quillnest::shell::gtk
