#include "platform/linux/gio_url_opener.h"

#include <gio/gio.h>

namespace quillnest::platform::linuxos {

tl::expected<void, std::string> GioUrlOpener::open(const std::string& url) const {
  // An argument ends at its first NUL: handing the rest over would open a different address.
  if (url.find('\0') != std::string::npos) {
    return tl::unexpected(std::string("the address contains a NUL character"));
  }
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return {};
  std::string text = error ? error->message : "failed to open the address";
  g_clear_error(&error);
  return tl::unexpected(std::move(text));
}

}  // namespace quillnest::platform::linuxos
