#include "commands/url_command.h"

#include "commands/answers.h"

namespace quillnest::commands {

Answer open_external_url(const platform::UrlOpener& opener, std::string_view url) {
  // Bytes compared exactly: no case folding, no trimming.
  if (!url.starts_with("https://") && !url.starts_with("http://")) {
    return tl::unexpected(std::string("unsupported url scheme"));
  }
  if (auto opened = opener.open(std::string(url)); !opened) return failure(std::move(opened));
  return null_answer();
}

}  // namespace quillnest::commands
