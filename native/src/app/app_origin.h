#pragma once

#include <string>
#include <string_view>

namespace quillnest::app {

// The page is served from the embedded assets under this scheme and host; the scheme is
// registered as secure, so the page has a secure context (crypto.subtle, the clipboard).
inline constexpr std::string_view kAppScheme = "quillnest";
inline constexpr std::string_view kAppOrigin = "quillnest://app";

// The content security policy of every response under the app scheme: the page may load only
// its own scripts, style sheets and images (and images from data: and blob: addresses, such as
// the avatar), and reach nothing but its own origin; no frames, objects, base or form targets.
// Inline scripts and style elements are refused; style properties set from script are not.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data: blob:; "
    "font-src 'self'; connect-src 'self'; frame-src 'none'; child-src 'none'; "
    "worker-src 'none'; object-src 'none'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

// The address of an asset of the page: "quillnest://app/" + page.
std::string app_url(std::string_view page);

// Whether a frame may show this address: our origin, or an empty document ("about:blank",
// "about:srcdoc"), which shows only what our own page writes into it.
bool is_app_address(std::string_view uri);

}  // namespace quillnest::app
