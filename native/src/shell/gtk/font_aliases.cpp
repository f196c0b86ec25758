/*
 * Wraps an existing fontconfig configuration in a new file that adds rules after it. The existing
 * one is first loaded in memory and its substitution rules are run on sample patterns, which shows
 * the families they add. Those that no installed font has become delete rules, next to the
 * aliases. The environment points to the new file only once it has been written.
 */
#include "shell/gtk/font_aliases.h"

#include <fontconfig/fontconfig.h>
#include <stdlib.h>

#include <cctype>
#include <memory>
#include <unordered_set>

#include "platform/linux/posix_file_system.h"

namespace quillnest::shell::gtk {
namespace {

// Quotes pass unchanged, because the results go between tags and never into an attribute. "A & B"
// becomes "A &amp; B".
void append_xml_text(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
}

// fontconfig compares family names without regard to case or blanks.
std::string family_key(std::string_view family) {
  // "SF Pro Text" and "sf protext" both give "sfprotext". The key serves comparison only; the
  // rules are written with the family's own spelling.
  std::string key;
  for (const char c : family) {
    if (c != ' ') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return key;
}

const char* text_of(const FcChar8* text) { return reinterpret_cast<const char*>(text); }

// The generic names the page's fonts lead to, and one that no font or rule has: a family of its
// own gets the configuration's defaults (sans-serif and its list).
constexpr std::array<std::string_view, 6> kGenericFamilies = {
    "sans-serif", "serif", "monospace", "system-ui", "emoji", "Quillnest Unlisted Family"};

struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;

// The configuration in `included` with its fonts, or null when it cannot be loaded.
Config load(const std::filesystem::path& included) {
  // Built apart from the process's current configuration and never made current, so asking it
  // changes nothing for other users of fontconfig.
  Config config(FcConfigCreate());
  if (!config ||
      !FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>(included.c_str()),
                            FcTrue) ||
      !FcConfigBuildFonts(config.get())) {
    return nullptr;
  }
  return config;
}

// The rules that follow the included configuration: the aliases, then the absent families taken
// out of every pattern, after every other rule has added its own.
std::string own_rules(const std::vector<std::string>& absent) {
  // The default part of an alias adds sans-serif at the end of the pattern's families. The delete
  // edit removes just the family its test matched, not the rest of the list.
  std::string rules;
  for (const auto family : kForeignSystemFonts) {
    rules += "  <alias binding=\"strong\"><family>";
    append_xml_text(rules, family);
    rules += "</family><default><family>sans-serif</family></default></alias>\n";
  }
  for (const auto& family : absent) {
    rules += "  <match><test qual=\"any\" name=\"family\"><string>";
    append_xml_text(rules, family);
    rules += "</string></test><edit name=\"family\" mode=\"delete\"/></match>\n";
  }
  return rules;
}

}  // namespace

std::vector<std::string> absent_families(const std::filesystem::path& included) {
  const auto loaded = load(included);
  // The written file then holds the aliases but no delete rules.
  if (!loaded) return {};
  FcConfig* config = loaded.get();
  // Starts with the names that must never be deleted, then gains the installed families, and last
  // the absent ones already reported. One failed insert therefore covers all three reasons to skip
  // a family.
  std::unordered_set<std::string> known;
  for (const auto family : kGenericFamilies) known.insert(family_key(family));
  for (const auto family : kForeignSystemFonts) known.insert(family_key(family));
  FcPattern* any = FcPatternCreate();
  FcObjectSet* families = FcObjectSetBuild(FC_FAMILY, nullptr);
  if (FcFontSet* fonts = FcFontList(config, any, families)) {
    for (int font = 0; font < fonts->nfont; ++font) {
      FcChar8* name = nullptr;
      // A font can carry several family names, for example one per language, so each index is read
      // until none is left.
      for (int at = 0;
           FcPatternGetString(fonts->fonts[font], FC_FAMILY, at, &name) == FcResultMatch; ++at) {
        known.insert(family_key(text_of(name)));
      }
    }
    FcFontSetDestroy(fonts);
  }
  FcObjectSetDestroy(families);
  FcPatternDestroy(any);

  std::vector<std::string> absent;
  const auto ask = [&](std::string_view family) {
    const std::string name(family);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // Runs the rules without choosing a font: the pattern now lists the family asked for and those
    // the rules added.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcChar8* added = nullptr;
    for (int at = 0; FcPatternGetString(pattern, FC_FAMILY, at, &added) == FcResultMatch; ++at) {
      // If the rules add an installed family and then one that is missing, only the second insert
      // succeeds. When a later pattern brings the missing one again, it is already known. The name
      // is copied because `added` points into the pattern destroyed below.
      if (known.insert(family_key(text_of(added))).second) absent.emplace_back(text_of(added));
    }
    FcPatternDestroy(pattern);
  };
  for (const auto family : kGenericFamilies) ask(family);
  for (const auto family : kForeignSystemFonts) ask(family);
  return absent;
}

std::string font_alias_config(const std::filesystem::path& included) {
  std::string config =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<fontconfig>\n"
      "  <include ignore_missing=\"yes\">";
  append_xml_text(config, included.native());
  config += "</include>\n";
  config += own_rules(absent_families(included));
  config += "</fontconfig>\n";
  return config;
}

void alias_foreign_system_fonts(const std::filesystem::path& directory,
                                const std::filesystem::path& included) {
  const auto file = directory / "fonts.conf";
  // Going on would write a file that includes itself over the configuration it was meant to wrap.
  if (included == file) return;
  const platform::linuxos::PosixFileSystem files;
  if (!files.create_directory_all(directory)) return;
  // Leaving on failure, before the variable is set, keeps fontconfig on the configuration it would
  // use otherwise.
  if (!files.write_file_whole(file, font_alias_config(included))) return;
  ::setenv("FONTCONFIG_FILE", file.c_str(), 1);
}

}  // namespace quillnest::shell::gtk
