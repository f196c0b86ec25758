#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/gtk/font_aliases.h"

namespace quillnest::shell::gtk {
namespace {

class FontAliasesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The families fontconfig's substitution puts in a pattern asking for `family`, in order, each
  // with whether it is bound strongly, under the configuration in `file`.
  static std::vector<std::pair<std::string, bool>> families(const std::filesystem::path& file,
                                                            const std::string& family) {
    FcConfig* config = FcConfigCreate();
    EXPECT_TRUE(
        FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue));
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    std::vector<std::pair<std::string, bool>> found;
    FcValue value;
    FcValueBinding binding;
    for (int at = 0;
         FcPatternGetWithBinding(pattern, FC_FAMILY, at, &value, &binding) == FcResultMatch; ++at) {
      found.emplace_back(reinterpret_cast<const char*>(value.u.s), binding == FcValueBindingStrong);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return found;
  }

  // The file of the font matched for `family` under the configuration in `file`.
  static std::string matched_file(const std::filesystem::path& file, const std::string& family) {
    FcConfig* config = FcConfigCreate();
    EXPECT_TRUE(
        FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue));
    FcConfigBuildFonts(config);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* font = FcFontMatch(config, pattern, &result);
    FcChar8* path = nullptr;
    std::string found;
    if (font && FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch) {
      found = reinterpret_cast<const char*>(path);
    }
    if (font) FcPatternDestroy(font);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return found;
  }

  // The first family of the first font the system's configuration lists, or "" when none.
  static std::string any_installed_family() {
    FcConfig* config = FcConfigCreate();
    FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>("/etc/fonts/fonts.conf"), FcTrue);
    FcConfigBuildFonts(config);
    FcPattern* any = FcPatternCreate();
    FcObjectSet* families = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(config, any, families);
    FcChar8* name = nullptr;
    std::string found;
    if (fonts && fonts->nfont > 0 &&
        FcPatternGetString(fonts->fonts[0], FC_FAMILY, 0, &name) == FcResultMatch) {
      found = reinterpret_cast<const char*>(name);
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(families);
    FcPatternDestroy(any);
    FcConfigDestroy(config);
    return found;
  }

  const std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("font-aliases-" + std::to_string(::getpid()));
};

// Each foreign family is followed, strongly, by sans-serif; the included configuration (here one
// of the test's own, with a name that needs escaping) still applies.
TEST_F(FontAliasesTest, ForeignFamiliesFallToSansSerifUnderTheIncludedConfiguration) {
  const auto included = dir_ / "a&b.conf";
  std::ofstream(included) << R"(<?xml version="1.0"?><fontconfig>
    <alias binding="strong"><family>Quillnest Test</family><prefer><family>serif</family></prefer></alias>
    </fontconfig>)";
  const auto file = dir_ / "fonts.conf";
  std::ofstream(file) << font_alias_config(included);
  for (const auto family : kForeignSystemFonts) {
    SCOPED_TRACE(family);
    const auto found = families(file, std::string(family));
    ASSERT_GE(found.size(), 2u);
    EXPECT_EQ(found[0].first, family);
    EXPECT_EQ(found[1], std::make_pair(std::string("sans-serif"), true));
  }
  const auto own = families(file, "Quillnest Test");
  ASSERT_GE(own.size(), 2u);
  EXPECT_EQ(own[0].first, "serif");  // preferred before the family itself
}

// A family that a rule adds and no font has is taken out of every pattern, after the rules; an
// installed family, a generic name and the foreign families stay, and the font matched is the one
// matched under the included configuration alone.
TEST_F(FontAliasesTest, TakesFamiliesNoFontHasOutOfPatterns) {
  const auto installed = any_installed_family();
  ASSERT_FALSE(installed.empty()) << "no font installed (scripts/setup installs the fonts)";
  const auto included = dir_ / "included.conf";
  std::ofstream(included) << R"(<?xml version="1.0"?><fontconfig>
    <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
    <alias><family>sans-serif</family><prefer><family>Quillnest Missing Face</family><family>)"
                          << installed << R"(</family></prefer></alias>
    </fontconfig>)";
  const auto absent = absent_families(included);
  const auto has = [](const auto& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  EXPECT_TRUE(has(absent, "Quillnest Missing Face"));
  EXPECT_FALSE(has(absent, installed));
  EXPECT_FALSE(has(absent, "sans-serif"));
  for (const auto family : kForeignSystemFonts) EXPECT_FALSE(has(absent, std::string(family)));

  const auto file = dir_ / "fonts.conf";
  std::ofstream(file) << font_alias_config(included);
  std::vector<std::string> names;
  for (const auto& [name, strong] : families(file, "sans-serif")) names.push_back(name);
  EXPECT_FALSE(has(names, "Quillnest Missing Face"));
  EXPECT_TRUE(has(names, installed));
  EXPECT_TRUE(has(names, "sans-serif"));
  for (const char* family : {"sans-serif", "monospace", "Quillnest Missing Face", "Segoe UI"}) {
    SCOPED_TRACE(family);
    const auto font = matched_file(included, family);
    EXPECT_NE(font, "");
    EXPECT_EQ(matched_file(file, family), font);
  }
}

TEST_F(FontAliasesTest, PointsFontconfigAtTheFileUnlessItIsTheOneIncluded) {
  ::unsetenv("FONTCONFIG_FILE");
  const auto cache = dir_ / "cache" / "app";
  alias_foreign_system_fonts(cache, "/etc/fonts/fonts.conf");
  ASSERT_NE(::getenv("FONTCONFIG_FILE"), nullptr);
  EXPECT_EQ(std::filesystem::path(::getenv("FONTCONFIG_FILE")), cache / "fonts.conf");
  std::ifstream written(cache / "fonts.conf");
  const std::string text((std::istreambuf_iterator<char>(written)), {});
  EXPECT_EQ(text, font_alias_config("/etc/fonts/fonts.conf"));

  // Started again with the environment it set: the file stays as it is.
  alias_foreign_system_fonts(cache, cache / "fonts.conf");
  std::ifstream again(cache / "fonts.conf");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), text);

  // A directory that cannot be made leaves the environment alone.
  ::unsetenv("FONTCONFIG_FILE");
  std::ofstream(dir_ / "in-the-way") << "x";
  alias_foreign_system_fonts(dir_ / "in-the-way" / "app", "/etc/fonts/fonts.conf");
  EXPECT_EQ(::getenv("FONTCONFIG_FILE"), nullptr);
}

}  // namespace
}  // namespace quillnest::shell::gtk
