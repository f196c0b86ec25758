#pragma once

#include <glib.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/reply_store.h"

namespace quillnest::platform::gtk {

// The later parts of the view's large results, kept by the bridge until the page asks for them
// (app/reply_store.h). Parts never asked for are dropped after kLifetime by a timer, and all at
// once by clear (the page was replaced). Main thread only.
class ReplyChannel {
 public:
  static constexpr auto kLifetime = std::chrono::seconds(120);

  ReplyChannel() = default;
  ~ReplyChannel();
  ReplyChannel(const ReplyChannel&) = delete;
  ReplyChannel& operator=(const ReplyChannel&) = delete;

  std::string keep(std::string list, std::vector<app::Span> parts);
  // The part's text (app::ReplyStore::take), valid until the next take; null when there is none.
  const std::string* take(std::string_view token, std::size_t index);
  void clear();

 private:
  static gboolean on_sweep(gpointer self);

  app::ReplyStore store_{kLifetime};
  guint sweep_ = 0;   // the timer dropping expired results; armed while any is kept
  std::string part_;  // the part taken last; its memory serves the next one
};

}  // namespace quillnest::platform::gtk
