#include "records/tag_name.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>

namespace quillnest::records {
namespace {

// The same steps for a text of ASCII alone, where White_Space is tab to carriage return and the
// blank, and lower-casing maps A to Z only. Tags are mostly ASCII, and every start normalises
// every stored tag: this spares each a round trip through UTF-16.
std::optional<std::string> normalize_ascii(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  while (begin < end && text[begin] == '#') ++begin;
  if (begin == end) return std::nullopt;
  std::string name(text.substr(begin, end - begin));
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

}  // namespace

std::optional<std::string> normalize_tag(std::string_view text) {
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return normalize_ascii(text);
  }
  const icu::UnicodeString whole = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  std::int32_t begin = 0;
  std::int32_t end = whole.length();
  while (begin < end) {
    const UChar32 c = whole.char32At(begin);
    if (!u_isUWhiteSpace(c)) break;
    begin += U16_LENGTH(c);
  }
  while (end > begin) {
    const UChar32 c = whole.char32At(end - 1);
    if (!u_isUWhiteSpace(c)) break;
    end -= U16_LENGTH(c);
  }
  // Only the "#" run goes; white space behind it is part of the name.
  while (begin < end && whole[begin] == u'#') ++begin;
  if (begin == end) return std::nullopt;

  // The root locale: full default mappings with Final_Sigma, judged within the name alone.
  icu::UnicodeString name(whole, begin, end - begin);
  name.toLower(icu::Locale::getRoot());
  std::string out;
  name.toUTF8String(out);
  return out;
}

}  // namespace quillnest::records
