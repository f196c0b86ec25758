#include "app/reply_store.h"

#include <random>

namespace quillnest::app {

std::string secret_hex(std::size_t bits) {
  // Named explicitly: the default device may be a CPU instruction rather than the kernel's pool.
  std::random_device entropy("/dev/urandom");
  constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(bits / 4);
  for (std::size_t word = 0; word < bits / 32; ++word) {
    auto value = entropy();
    for (int nibble = 0; nibble < 8; ++nibble, value >>= 4) text += kHex[value & 0xf];
  }
  return text;
}

std::string ReplyStore::keep(std::string list, std::vector<Span> parts, Clock::time_point now) {
  drop_expired(now);
  std::string token = secret_hex(128);
  Kept kept{std::move(list), {parts.begin(), parts.end()}, parts.size(), now + lifetime_};
  kept_.insert_or_assign(token, std::move(kept));
  return token;
}

bool ReplyStore::take(std::string_view token, std::size_t index, std::string& out,
                      Clock::time_point now) {
  drop_expired(now);
  const auto found = kept_.find(token);
  if (found == kept_.end()) return false;
  auto& kept = found->second;
  if (index >= kept.parts.size() || !kept.parts[index]) return false;
  const Span span = *kept.parts[index];
  kept.parts[index].reset();
  write_ascii_json_array(out, std::string_view(kept.list).substr(span.offset, span.size));
  if (--kept.left == 0) kept_.erase(found);
  return true;
}

void ReplyStore::drop_expired(Clock::time_point now) {
  std::erase_if(kept_, [now](const auto& entry) { return entry.second.expires <= now; });
}

}  // namespace quillnest::app
