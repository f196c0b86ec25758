#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quillnest::bridge {

// The later parts of long lists on their way to the page. The list's command hands them over
// while it still reads the rest (add); the page's bridge asks for them by index, up to
// kAhead at a time (take), and a request that comes before its part waits for it. Parts are
// handed out in order. Each part is handed out once,
// under a token only the caller learns; a list is dropped when its last part is taken, when it
// fails, when nothing has happened to it for the lifetime, or when the page goes away (clear).
// Not thread-safe: the shell uses it on the main thread only.
class ReplyStore {
 public:
  using Clock = std::chrono::steady_clock;
  // Settles one request for a part: key "ok" with the part's text and whether more parts
  // follow, or "err" with the error text (and more false).
  using Answer = std::function<void(const char* key, std::string_view text, bool more)>;

  static constexpr std::string_view kNotFound = "bridge reply part not found";
  // How many parts may be asked for at once: while the page parses one, the next are carried.
  // With 100 000 notes two left the page waiting between parts; eight gained nothing on four.
  static constexpr std::size_t kAhead = 4;

  explicit ReplyStore(Clock::duration lifetime) : lifetime_(lifetime) {}
  ReplyStore(const ReplyStore&) = delete;
  ReplyStore& operator=(const ReplyStore&) = delete;

  // Starts a list whose parts are still to come; returns the fresh token that names it: 32 hex
  // digits (128 bits) from the system's cryptographic source.
  std::string open(Clock::time_point now);

  // The list's next part; `last` when no more follow. A list no longer kept drops it.
  void add(std::string_view token, std::string part, bool last, Clock::time_point now);

  // The list failed: the request waiting, or the next one, gets `error`, and the list is gone.
  void fail(std::string_view token, std::string error, Clock::time_point now);

  // Asks for part `index` (counted from 0) of the list under `token`: answered at once when the
  // part is there, or when it comes. kNotFound when the token is unknown or expired, the part
  // was taken or asked for already, is kAhead or more past the next one, or will never exist
  // (answered once the list has ended).
  void take(std::string_view token, std::size_t index, Answer answer, Clock::time_point now);

  // Drops every list idle since its lifetime; a request waiting on one gets kNotFound.
  void drop_expired(Clock::time_point now);
  // Drops everything; requests still waiting are dropped unanswered, as their page is gone.
  void clear() { kept_.clear(); }
  bool empty() const { return kept_.empty(); }

 private:
  struct Kept {
    std::deque<std::string> parts;  // made and not taken yet, from part `next` on
    std::size_t next = 0;           // the index of the next part to hand out
    bool ended = false;             // the last part has been added
    std::optional<std::string> error;
    std::map<std::size_t, Answer> waiting;  // requests made before their parts were there
    Clock::time_point expires;
  };
  // Answers what can be answered of the list `found` and drops it once it is done.
  void hand_out(std::map<std::string, Kept, std::less<>>::iterator found);

  Clock::duration lifetime_;
  std::map<std::string, Kept, std::less<>> kept_;  // by token
};

// A fresh secret of `bits` random bits (a multiple of 32) from the system's cryptographic
// source, as lower-case hex digits.
std::string secret_hex(std::size_t bits);

}  // namespace quillnest::bridge
