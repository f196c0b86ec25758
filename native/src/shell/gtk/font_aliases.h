#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillnest::shell::gtk {

// The families the page's font stack names before sans-serif that are other systems' UI fonts.
// Where one is not installed, WebKitGTK asks fontconfig for it again at each turn of laying out
// text: on our page that was about 10 000 font matches, holding the page's start for 150 to
// 500 ms. Aliased to sans-serif, each is found at once. Kept in step with src/styles.css.
inline constexpr std::array<std::string_view, 4> kForeignSystemFonts = {
    "-apple-system", "BlinkMacSystemFont", "SF Pro Text", "Segoe UI"};

// A fontconfig file that loads `included` (the configuration that applies otherwise) and then
// aliases each of kForeignSystemFonts to sans-serif, after the family itself: an installed one
// is still the one matched.
std::string font_alias_config(const std::filesystem::path& included);

// Writes that file as "fonts.conf" into `directory` (made when missing) and points fontconfig at
// it (FONTCONFIG_FILE), for this process and the web view's, which inherit the environment.
// Changes the environment: call it before any other thread exists and before the web view starts
// its processes. Nothing changes when `included` is that file already or it cannot be written:
// the fonts are the same, only found more slowly.
void alias_foreign_system_fonts(const std::filesystem::path& directory,
                                const std::filesystem::path& included);

}  // namespace quillnest::shell::gtk
