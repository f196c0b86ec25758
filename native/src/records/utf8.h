#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quillnest::records {

// One step over UTF-8 text: the sequence that starts at an offset, either well-formed or the
// maximal ill-formed subpart there (what one U+FFFD replaces).
struct Utf8Step {
  std::size_t length;  // at least 1
  bool valid;
};

// Eight bytes of `text` from `at` (which must leave room for them) as one word, for readers that
// look for a byte of some kind a word at a time: text is mostly ASCII, and mostly plain.
inline std::uint64_t load_word(std::string_view text, std::size_t at) {
  std::uint64_t word;
  std::memcpy(&word, text.data() + at, sizeof word);
  return word;
}

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101;  // times a byte: it in each
inline constexpr std::uint64_t kHighBits = 0x8080808080808080;

// The offset of the first byte at or after `at` that is not ASCII, or text.size().
inline std::size_t skip_ascii(std::string_view text, std::size_t at) {
  while (at + 8 <= text.size() && (load_word(text, at) & kHighBits) == 0) at += 8;
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
  return at;
}

// `at` must be below text.size().
inline Utf8Step next_utf8(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {1, true};
  std::size_t need = 0;
  unsigned char low = 0x80;  // range of the second byte, narrowed for some leads
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {1, false};
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (at + k >= text.size()) return {k, false};
    const unsigned char next = byte(k);
    const bool fits = k == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
    if (!fits) return {k, false};
  }
  return {need + 1, true};
}

}  // namespace quillnest::records
