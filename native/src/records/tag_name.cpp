#include "records/tag_name.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

namespace quillnest::records {

std::optional<std::string> normalize_tag(std::string_view text) {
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
