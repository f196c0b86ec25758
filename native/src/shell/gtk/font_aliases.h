#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillnest::shell::gtk {

// The families the page's font stack names before sans-serif that are other systems' UI fonts.
// Where one is not installed, WebKitGTK asks fontconfig for it again at each turn of laying out
// text: on our page that was about 10 000 font matches, holding the page's start for 150 to
// 500 ms. Aliased to sans-serif, each is found at once. Kept in step with src/styles.css.
inline constexpr std::array<std::string_view, 4> kForeignSystemFonts = {
    "-apple-system", "BlinkMacSystemFont", "SF Pro Text", "Segoe UI"};

// The families that the configuration in `included` adds to a pattern asking for a generic family
// (sans-serif, system-ui, emoji and the others), one of kForeignSystemFonts or any other family,
// that no installed font has, each once, in the order first added. Empty when `included` cannot
// be loaded. Generic names and kForeignSystemFonts are never among them.
std::vector<std::string> absent_families(const std::filesystem::path& included);

// A fontconfig file that loads `included` (the configuration that applies otherwise), aliases
// each of kForeignSystemFonts to sans-serif, after the family itself (an installed one is still
// the one matched), and then takes the absent families (above) out of every pattern. fontconfig
// lists about a hundred families for sans-serif, most of them not installed, and WebKitGTK's
// font manager, to tell a pattern's strong families from its weak ones, matches once more for
// each family in it, for every font size and weight the page sets text in: at start that held
// the web view's main thread for about 70 ms.
// A family no font has matches nothing, so the fonts matched are the same.
std::string font_alias_config(const std::filesystem::path& included);

// Writes that file as "fonts.conf" into `directory` (made when missing) and points fontconfig at
// it (FONTCONFIG_FILE), for this process and the web view's, which inherit the environment.
// Changes the environment: call it before any other thread exists and before the web view starts
// its processes. Nothing changes when `included` is that file already or it cannot be written: the
// fonts are the same, only found more slowly.
void alias_foreign_system_fonts(const std::filesystem::path& directory,
                                const std::filesystem::path& included);

}  // namespace quillnest::shell::gtk
