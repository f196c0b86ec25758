#pragma once

#include <array>
#include <string_view>

namespace quillnest::html_export {

// The three label sets of an export. The code is matched whole and byte for byte: exactly
// "zh-CN" or "ja-JP", anything else (other cases, other lengths, "") is English.
enum class ExportLanguage { english, simplified_chinese, japanese };

ExportLanguage select_export_language(std::string_view code);

// The texts of the page frame.
struct PageLabels {
  std::string_view title;
  std::string_view description;
  std::string_view generated;
  std::string_view notes;
  std::string_view folders;
  std::string_view archived;
  std::string_view favorites;
  std::string_view todos;
  std::string_view no_folder;  // shown by a card whose snippet has no known folder
};

const PageLabels& page_labels(ExportLanguage language);

// Status badge texts in badge order: pinned, favorite, todo, done, archived. A set of its own:
// several differ from the page's statistic labels for the same flag.
using BadgeLabels = std::array<std::string_view, 5>;

const BadgeLabels& badge_labels(ExportLanguage language);

}  // namespace quillnest::html_export
