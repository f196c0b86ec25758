#pragma once

#include <string_view>

namespace quillnest::html_export {

// `text` without the Unicode White_Space characters (the 25 code points U+0009..U+000D, U+0020,
// U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000) at either end.
// Only whole, well-formed UTF-8 encodings count; the inside of the text is left alone.
std::string_view trim_white_space(std::string_view text);

}  // namespace quillnest::html_export
