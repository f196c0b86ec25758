#include "app/app_origin.h"

namespace quillnest::app {

std::string app_url(std::string_view page) {
  std::string url(kAppOrigin);
  url += '/';
  url += page;
  return url;
}

bool is_app_address(std::string_view uri) {
  if (uri == "about:blank" || uri == "about:srcdoc") return true;
  if (!uri.starts_with(kAppOrigin)) return false;
  const auto rest = uri.substr(kAppOrigin.size());
  return rest.empty() || rest.front() == '/';
}

}  // namespace quillnest::app
