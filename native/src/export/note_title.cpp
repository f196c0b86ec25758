#include "export/note_title.h"

#include "export/white_space.h"

namespace quillnest::html_export {
namespace {

bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Byte length of the first `limit` characters of `line`, or npos when it holds no more than
// `limit`. A character is counted at each byte that is not a continuation byte.
std::size_t prefix_length(std::string_view line, std::size_t limit) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (is_continuation_byte(line[i])) continue;
    if (characters == limit) return i;
    ++characters;
  }
  return std::string_view::npos;
}

}  // namespace

std::string derive_note_title(std::string_view content) {
  for (std::size_t start = 0; start <= content.size();) {
    std::size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    const std::string_view line = trim_white_space(content.substr(start, end - start));
    if (!line.empty()) {
      const std::size_t cut = prefix_length(line, kTitleLimit);
      if (cut == std::string_view::npos) return std::string(line);
      std::string title(line.substr(0, cut));
      title += "...";
      return title;
    }
    start = end + 1;
  }
  return std::string(kUntitledNote);
}

}  // namespace quillnest::html_export
