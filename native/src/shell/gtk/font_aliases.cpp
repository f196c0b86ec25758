#include "shell/gtk/font_aliases.h"

#include <stdlib.h>

#include "platform/linux/posix_file_system.h"

namespace quillnest::shell::gtk {
namespace {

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

}  // namespace

std::string font_alias_config(const std::filesystem::path& included) {
  std::string config =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<fontconfig>\n"
      "  <include ignore_missing=\"yes\">";
  append_xml_text(config, included.native());
  config += "</include>\n";
  for (const auto family : kForeignSystemFonts) {
    config += "  <alias binding=\"strong\"><family>";
    append_xml_text(config, family);
    config += "</family><default><family>sans-serif</family></default></alias>\n";
  }
  config += "</fontconfig>\n";
  return config;
}

void alias_foreign_system_fonts(const std::filesystem::path& directory,
                                const std::filesystem::path& included) {
  const auto file = directory / "fonts.conf";
  if (included == file) return;
  const platform::linuxos::PosixFileSystem files;
  if (!files.create_directory_all(directory)) return;
  if (!files.write_file_whole(file, font_alias_config(included))) return;
  ::setenv("FONTCONFIG_FILE", file.c_str(), 1);
}

}  // namespace quillnest::shell::gtk
