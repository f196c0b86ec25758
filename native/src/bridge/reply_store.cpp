#include "bridge/reply_store.h"

#include <random>
#include <utility>
#include <vector>

namespace quillnest::bridge {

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

void ReplyStore::add(std::string_view token, std::string part, bool last, Clock::time_point now) {
  drop_expired(now);
  const auto found = kept_.find(token);
  if (found == kept_.end()) return;
  found->second.expires = now + lifetime_;
  found->second.parts.push_back(std::move(part));
  found->second.ended = last;
  hand_out(found);
}

void ReplyStore::fail(std::string_view token, std::string error, Clock::time_point now) {
  drop_expired(now);
  const auto found = kept_.find(token);
  if (found == kept_.end()) return;
  found->second.expires = now + lifetime_;
  found->second.error = std::move(error);
  hand_out(found);
}

void ReplyStore::take(std::string_view token, std::size_t index, Answer answer,
                      Clock::time_point now) {
  drop_expired(now);
  const auto found = kept_.find(token);
  if (found == kept_.end() || index < found->second.next || index >= found->second.next + kAhead ||
      found->second.waiting.contains(index)) {
    answer("err", kNotFound, false);
    return;
  }
  found->second.expires = now + lifetime_;
  found->second.waiting.emplace(index, std::move(answer));
  hand_out(found);
}

// The answers are called only after the list has been updated or erased, so that they find the
// store in order whatever they do.
void ReplyStore::hand_out(std::map<std::string, Kept, std::less<>>::iterator found) {
  struct Due {
    Answer answer;
    const char* key;
    std::string text;
    bool more;
  };
  std::vector<Due> due;
  auto& kept = found->second;
  bool done = false;
  for (auto asked = kept.waiting.find(kept.next); asked != kept.waiting.end() && !done;
       asked = kept.waiting.find(kept.next)) {
    if (!kept.parts.empty()) {
      std::string part = std::move(kept.parts.front());
      kept.parts.pop_front();
      ++kept.next;
      const bool more = !kept.ended || !kept.parts.empty() || kept.error;
      due.push_back({std::move(asked->second), "ok", std::move(part), more});
      done = !more;
    } else if (kept.error) {
      due.push_back({std::move(asked->second), "err", std::move(*kept.error), false});
      done = true;
    } else {
      break;  // not made yet
    }
    kept.waiting.erase(asked);
  }
  done = done || (kept.ended && kept.parts.empty());
  if (done) {
    // Whatever else was asked for will never exist.
    for (auto& [index, answer] : kept.waiting) {
      due.push_back({std::move(answer), "err", std::string(kNotFound), false});
    }
    kept_.erase(found);
  }
  for (auto& [answer, key, text, more] : due) answer(key, text, more);
}

void ReplyStore::drop_expired(Clock::time_point now) {
  std::vector<Answer> waiting;
  std::erase_if(kept_, [&](auto& entry) {
    if (entry.second.expires > now) return false;
    for (auto& [index, answer] : entry.second.waiting) waiting.push_back(std::move(answer));
    return true;
  });
  for (auto& answer : waiting) answer("err", kNotFound, false);
}

}  // namespace quillnest::bridge
