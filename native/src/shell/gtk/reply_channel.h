#pragma once

#include <glib.h>

#include <string>
#include <string_view>

#include "bridge/reply_store.h"

namespace quillnest::shell::gtk {

// The later parts of the view's long lists, on their way to the page (bridge/reply_store.h). Lists
// idle for kLifetime are dropped by a timer, and all at once by clear (the page was replaced).
// Main thread only.
class ReplyChannel {
 public:
  static constexpr auto kLifetime = std::chrono::seconds(120);

  ReplyChannel() = default;
  ~ReplyChannel();
  ReplyChannel(const ReplyChannel&) = delete;
  ReplyChannel& operator=(const ReplyChannel&) = delete;

  std::string open();
  void add(std::string_view token, std::string part, bool last);
  void fail(std::string_view token, std::string error);
  void take(std::string_view token, std::size_t index, bridge::ReplyStore::Answer answer);
  void clear();

 private:
  static gboolean on_sweep(gpointer self);

  bridge::ReplyStore store_{kLifetime};
  guint sweep_ = 0;  // the timer dropping idle lists; armed while any is kept
};

}  // namespace quillnest::shell::gtk
