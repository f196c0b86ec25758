#pragma once

#include <string>
#include <tl/expected.hpp>

namespace quillnest::platform {

// Hands a web address to the user's default handler.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;

  // `url` reaches the handler as one argument, unchanged; no shell is involved. The error is
  // the system's text when the handler refuses or cannot be started.
  virtual tl::expected<void, std::string> open(const std::string& url) const = 0;
};

}  // namespace quillnest::platform
