#pragma once

#include <string>
#include <string_view>

namespace quillnest::app {

// The page is served from the embedded assets under this scheme and host; the scheme is
// registered as secure, so the page has a secure context (crypto.subtle, the clipboard).
inline constexpr std::string_view kAppScheme = "quillnest";
inline constexpr std::string_view kAppOrigin = "quillnest://app";

// The address of an asset of the page: "quillnest://app/" + page.
std::string app_url(std::string_view page);

// Whether a frame may show this address: our origin, or an empty document ("about:blank",
// "about:srcdoc"), which shows only what our own page writes into it.
bool is_app_address(std::string_view uri);

}  // namespace quillnest::app
