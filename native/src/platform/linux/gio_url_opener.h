#pragma once

#include "platform/url_opener.h"

namespace quillnest::platform::linuxos {

// Opens addresses with GIO's default handler for their scheme: the handler is started
// directly with the address as one argument, never through a shell.
class GioUrlOpener final : public UrlOpener {
 public:
  tl::expected<void, std::string> open(const std::string& url) const override;
};

}  // namespace quillnest::platform::linuxos
