/*
 * Joins the reply store to the clock and to a GLib timer that drops idle lists, armed by open and
 * stopped by its own callback once the store is empty.
 */
#include "shell/gtk/reply_channel.h"

namespace quillnest::shell::gtk {
namespace {

// Expiry is noticed only at a sweep, so an idle list can stay for about 130 seconds with the 120
// second lifetime.
constexpr guint kSweepSeconds = 10;

}  // namespace

ReplyChannel::~ReplyChannel() {
  // The timer holds a raw pointer to this object and must not fire after it is gone.
  if (sweep_) g_source_remove(sweep_);
}

std::string ReplyChannel::open() {
  auto token = store_.open(bridge::ReplyStore::Clock::now());
  if (!sweep_) sweep_ = g_timeout_add_seconds(kSweepSeconds, on_sweep, this);
  return token;
}

void ReplyChannel::add(std::string_view token, std::string part, bool last) {
  store_.add(token, std::move(part), last, bridge::ReplyStore::Clock::now());
}

void ReplyChannel::fail(std::string_view token, std::string error) {
  store_.fail(token, std::move(error), bridge::ReplyStore::Clock::now());
}

void ReplyChannel::take(std::string_view token, std::size_t index,
                        bridge::ReplyStore::Answer answer) {
  store_.take(token, index, std::move(answer), bridge::ReplyStore::Clock::now());
}

// The timer stays armed; its next sweep finds the store empty and ends it.
void ReplyChannel::clear() { store_.clear(); }

gboolean ReplyChannel::on_sweep(gpointer data) {
  auto& self = *static_cast<ReplyChannel*>(data);
  self.store_.drop_expired(bridge::ReplyStore::Clock::now());
  if (!self.store_.empty()) return G_SOURCE_CONTINUE;
  // Zero lets the next open arm a new timer and keeps the destructor from removing an ended
  // source.
  self.sweep_ = 0;
  return G_SOURCE_REMOVE;
}

}  // namespace quillnest::shell::gtk
