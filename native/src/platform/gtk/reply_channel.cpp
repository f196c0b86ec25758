#include "platform/gtk/reply_channel.h"

namespace quillnest::platform::gtk {
namespace {

constexpr guint kSweepSeconds = 10;

}  // namespace

ReplyChannel::~ReplyChannel() {
  if (sweep_) g_source_remove(sweep_);
}

std::string ReplyChannel::keep(std::string list, std::vector<app::Span> parts) {
  auto token = store_.keep(std::move(list), std::move(parts), app::ReplyStore::Clock::now());
  if (!sweep_) sweep_ = g_timeout_add_seconds(kSweepSeconds, on_sweep, this);
  return token;
}

const std::string* ReplyChannel::take(std::string_view token, std::size_t index) {
  return store_.take(token, index, part_, app::ReplyStore::Clock::now()) ? &part_ : nullptr;
}

void ReplyChannel::clear() { store_.clear(); }

gboolean ReplyChannel::on_sweep(gpointer data) {
  auto& self = *static_cast<ReplyChannel*>(data);
  self.store_.drop_expired(app::ReplyStore::Clock::now());
  if (!self.store_.empty()) return G_SOURCE_CONTINUE;
  self.sweep_ = 0;
  return G_SOURCE_REMOVE;
}

}  // namespace quillnest::platform::gtk
