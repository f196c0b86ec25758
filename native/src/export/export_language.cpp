/*
 * Chooses the fixed texts of an export in two steps: a language code becomes an enum value, and
 * that value selects the page labels and the badge labels. Both lookups return references to
 * constants with static storage, so callers may keep them, and views of their texts, for the whole
 * run.
 */
#include "export/export_language.h"

namespace quillnest::html_export {
namespace {

// Plain text, not markup: the page renderer escapes these labels before they enter the page.
constexpr PageLabels kEnglishPage{
    .title = "Quillnest Notes Export",
    .description = "A standalone HTML snapshot generated from your local notes.",
    .generated = "Generated",
    .notes = "Notes",
    .folders = "Folders",
    .archived = "Archived",
    .favorites = "Favorites",
    .todos = "Todos",
    .no_folder = "Uncategorized",
};

constexpr PageLabels kChinesePage{
    .title = "Quillnest 笔记导出",
    .description = "从本地笔记生成的离线 HTML 快照。",
    .generated = "导出时间",
    .notes = "笔记数",
    .folders = "文件夹数",
    .archived = "已归档",
    .favorites = "收藏",
    .todos = "待办",
    .no_folder = "未分组",
};

constexpr PageLabels kJapanesePage{
    .title = "Quillnest ノート書き出し",
    .description = "ローカルノートから生成したスタンドアロン HTML スナップショットです。",
    .generated = "生成日時",
    .notes = "ノート数",
    .folders = "フォルダー数",
    .archived = "アーカイブ",
    .favorites = "お気に入り",
    .todos = "ToDo",
    .no_folder = "未分類",
};

// Filled by position, so a swapped pair would still compile and label the wrong flag; index 3, for
// example, is the done badge.
constexpr BadgeLabels kEnglishBadges{"Pinned", "Favorite", "Todo", "Done", "Archived"};
constexpr BadgeLabels kChineseBadges{"置顶", "收藏", "待办", "已完成", "已归档"};
constexpr BadgeLabels kJapaneseBadges{"ピン留め", "お気に入り", "ToDo", "完了", "アーカイブ済み"};

}  // namespace

ExportLanguage select_export_language(std::string_view code) {
  if (code == "zh-CN") return ExportLanguage::simplified_chinese;
  if (code == "ja-JP") return ExportLanguage::japanese;
  return ExportLanguage::english;
}

const PageLabels& page_labels(ExportLanguage language) {
  switch (language) {
    case ExportLanguage::simplified_chinese:
      return kChinesePage;
    case ExportLanguage::japanese:
      return kJapanesePage;
    case ExportLanguage::english:
      // English leaves the switch and shares the final return, which also covers a value outside
      // the enumerators.
      break;
  }
  return kEnglishPage;
}

const BadgeLabels& badge_labels(ExportLanguage language) {
  switch (language) {
    case ExportLanguage::simplified_chinese:
      return kChineseBadges;
    case ExportLanguage::japanese:
      return kJapaneseBadges;
    case ExportLanguage::english:
      break;
  }
  return kEnglishBadges;
}

}  // namespace quillnest::html_export
