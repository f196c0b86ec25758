#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/bridge_message.h"

namespace quillnest::app {

// The later parts of long lists, kept until the page's bridge asks for them. Each part is
// handed out once, under a token only the caller learns; a result is dropped when its last part
// is taken, when it expires, or when the page goes away (clear).
// Not thread-safe: the shell uses it on the main thread only.
class ReplyStore {
 public:
  using Clock = std::chrono::steady_clock;

  // A kept result expires `lifetime` after it was kept.
  explicit ReplyStore(Clock::duration lifetime) : lifetime_(lifetime) {}
  ReplyStore(const ReplyStore&) = delete;
  ReplyStore& operator=(const ReplyStore&) = delete;

  // Keeps the JSON array text `list` with the runs of its elements that make the parts
  // (bridge_message.h) and returns the fresh token that names them: 32 hex digits (128 bits)
  // from the system's cryptographic source.
  std::string keep(std::string list, std::vector<Span> parts, Clock::time_point now);

  // Writes part `index` kept under `token` into `out` as its own array
  // (write_ascii_json_array); the part is no longer kept. False, `out` untouched, when the token
  // is unknown or expired, or the part was taken already or never existed.
  bool take(std::string_view token, std::size_t index, std::string& out, Clock::time_point now);

  // Drops every result that has expired by `now`.
  void drop_expired(Clock::time_point now);
  void clear() { kept_.clear(); }
  bool empty() const { return kept_.empty(); }

 private:
  struct Kept {
    std::string list;
    std::vector<std::optional<Span>> parts;  // nothing once taken
    std::size_t left;                        // parts not taken yet
    Clock::time_point expires;
  };
  Clock::duration lifetime_;
  std::map<std::string, Kept, std::less<>> kept_;  // by token
};

// A fresh secret of `bits` random bits (a multiple of 32) from the system's cryptographic
// source, as lower-case hex digits.
std::string secret_hex(std::size_t bits);

}  // namespace quillnest::app
