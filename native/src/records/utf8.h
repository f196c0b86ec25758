#pragma once

#include <cstddef>
#include <string_view>

namespace quillnest::records {

// One step over UTF-8 text: the sequence that starts at an offset, either well-formed or the
// maximal ill-formed subpart there (what one U+FFFD replaces).
struct Utf8Step {
  std::size_t length;  // at least 1
  bool valid;
};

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
