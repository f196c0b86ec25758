/*
 * Decodes padded base64 by shifting six bits per character into a small buffer and taking out a
 * byte whenever eight are there. Empty text gives an empty vector, not a failure.
 */
#include "records/base64.h"

namespace quillnest::records {

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  // A third "=" stays in the body and fails the alphabet lookup.
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
    ++padding;
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : text.substr(0, text.size() - padding)) {
    auto sextet = kAlphabet.find(c);
    if (sextet == std::string_view::npos) return std::nullopt;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(sextet);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<std::uint8_t>(buffer >> bits));
      // Keeps only the bits not yet written. "TWE=" brings 18 bits: two bytes, "Ma", and two bits
      // that are dropped.
      buffer &= (1u << bits) - 1;
    }
  }
  return bytes;
}

}  // namespace quillnest::records
