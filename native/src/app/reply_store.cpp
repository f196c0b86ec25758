#include "app/reply_store.h"

#include <random>
#include <vector>
#include <utility>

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

std::string ReplyStore::open(Clock::time_point now) {
  drop_expired(now);
  std::string token = secret_hex(128);
  Kept kept;
  kept.expires = now + lifetime_;
  kept_.insert_or_assign(token, std::move(kept));
  return token;
}

// An answer is called only after its list has been updated or erased, so that it finds the
// store in order whatever it does.
void ReplyStore::add(std::string_view token, std::string part, bool last, Clock::time_point now) {
  drop_expired(now);
  const auto found = kept_.find(token);
  if (found == kept_.end()) return;
  auto& kept = found->second;
  kept.expires = now + lifetime_;
  if (!kept.waiting) {
    kept.parts.push_back(std::move(part));
    kept.ended = last;
    return;
  }
  Answer waiting = std::exchange(kept.waiting, nullptr);
  ++kept.next;
  if (last) kept_.erase(found);
  waiting("ok", part, !last);
}

void ReplyStore::fail(std::string_view token, std::string error, Clock::time_point now) {
  drop_expired(now);
  const auto found = kept_.find(token);
  if (found == kept_.end()) return;
  auto& kept = found->second;
  if (!kept.waiting) {
    kept.expires = now + lifetime_;
    kept.error = std::move(error);
    return;
  }
  Answer waiting = std::move(kept.waiting);
  kept_.erase(found);
  waiting("err", error, false);
}

void ReplyStore::take(std::string_view token, std::size_t index, Answer answer,
                      Clock::time_point now) {
  drop_expired(now);
  const auto found = kept_.find(token);
  if (found == kept_.end() || index != found->second.next || found->second.waiting) {
    answer("err", kNotFound, false);
    return;
  }
  auto& kept = found->second;
  kept.expires = now + lifetime_;
  if (!kept.parts.empty()) {
    std::string part = std::move(kept.parts.front());
    kept.parts.pop_front();
    ++kept.next;
    const bool more = !kept.ended || !kept.parts.empty() || kept.error;
    if (!more) kept_.erase(found);
    answer("ok", part, more);
  } else if (kept.error) {
    std::string error = std::move(*kept.error);
    kept_.erase(found);
    answer("err", error, false);
  } else if (kept.ended) {
    answer("err", kNotFound, false);
  } else {
    kept.waiting = std::move(answer);
  }
}

void ReplyStore::drop_expired(Clock::time_point now) {
  std::vector<Answer> waiting;
  std::erase_if(kept_, [&](auto& entry) {
    if (entry.second.expires > now) return false;
    if (entry.second.waiting) waiting.push_back(std::move(entry.second.waiting));
    return true;
  });
  for (auto& answer : waiting) answer("err", kNotFound, false);
}

}  // namespace quillnest::app
