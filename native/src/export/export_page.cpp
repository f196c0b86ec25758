/*
 * Builds the whole export page in memory as one string. The snippets are counted and rendered to
 * cards, the labels for the language are escaped, and the results are laid out as an array of
 * views whose positions are the slot numbers of the template. One pass over the template then
 * copies its text and puts each slot's value in place. Dates are not formatted here: the page
 * carries millisecond stamps, which its script turns into local text when it is opened.
 */
#include "export/export_page.h"

#include <array>
#include <chrono>
#include <cstddef>

#include "export/export_language.h"
#include "export/html_escape.h"
#include "export/note_card.h"
#include "export/wall_clock.h"

namespace quillnest::html_export {
namespace {

// The page with its sixteen slots "{0}" .. "{15}"; "{1}" stands twice. The data only ever
// reaches markup text and double-quoted attributes, never the script. The script leaves a date
// empty when its stamp is not a number or lies outside what a Date can hold (format() would
// throw there and stop every later date from showing).
constexpr std::string_view kPageTemplate = R"(<!DOCTYPE html>
<html lang="{0}">
  <head>
    <meta charset="utf-8" />
    <meta name="viewport" content="width=device-width, initial-scale=1" />
    <title>{1}</title>
    <style>
      :root {
        color-scheme: light;
        --bg: #f6f8f5;
        --surface: #ffffff;
        --surface-soft: #f4f7f1;
        --text: #16211b;
        --muted: rgba(22, 33, 27, 0.58);
        --line: rgba(18, 24, 20, 0.08);
        --primary: #12b75b;
        --primary-soft: rgba(18, 183, 91, 0.12);
        --tag: rgba(18, 183, 91, 0.1);
      }

      * {
        box-sizing: border-box;
      }

      body {
        margin: 0;
        font-family: "Segoe UI", "PingFang SC", "Microsoft YaHei", sans-serif;
        background: var(--bg);
        color: var(--text);
      }

      .page {
        max-width: 1180px;
        margin: 0 auto;
        padding: 32px 24px 56px;
      }

      .hero {
        border: 1px solid var(--line);
        background: linear-gradient(180deg, #ffffff 0%, #f9fcf7 100%);
        border-radius: 28px;
        padding: 28px;
        box-shadow: 0 12px 30px rgba(0, 0, 0, 0.04);
      }

      .hero h1 {
        margin: 0;
        font-size: 32px;
        line-height: 1.2;
      }

      .hero p {
        margin: 14px 0 0;
        max-width: 720px;
        color: var(--muted);
        font-size: 16px;
        line-height: 1.7;
      }

      .stats {
        display: grid;
        grid-template-columns: repeat(auto-fit, minmax(160px, 1fr));
        gap: 14px;
        margin-top: 22px;
      }

      .stat-card {
        border: 1px solid var(--line);
        background: var(--surface);
        border-radius: 22px;
        padding: 18px;
      }

      .stat-card .label {
        color: var(--muted);
        font-size: 14px;
      }

      .stat-card .value {
        margin-top: 10px;
        font-size: 28px;
        font-weight: 700;
      }

      .notes {
        display: grid;
        gap: 18px;
        margin-top: 24px;
      }

      .note-card {
        border: 1px solid var(--line);
        background: var(--surface);
        border-radius: 26px;
        padding: 22px;
        box-shadow: 0 10px 20px rgba(0, 0, 0, 0.025);
      }

      .note-top {
        display: flex;
        justify-content: space-between;
        gap: 20px;
        align-items: flex-start;
      }

      .note-card h2 {
        margin: 0;
        font-size: 20px;
        line-height: 1.4;
      }

      .meta-row {
        display: flex;
        flex-wrap: wrap;
        gap: 8px;
        margin-top: 10px;
      }

      .meta {
        color: var(--muted);
        font-size: 13px;
      }

      .badge-row {
        display: flex;
        flex-wrap: wrap;
        gap: 8px;
        justify-content: flex-end;
      }

      .badge {
        display: inline-flex;
        align-items: center;
        border-radius: 999px;
        padding: 5px 10px;
        font-size: 12px;
        font-weight: 600;
      }

      .badge.status {
        background: var(--primary-soft);
        color: var(--primary);
      }

      .badge.tag {
        background: var(--tag);
        color: var(--primary);
      }

      .note-content {
        margin-top: 16px;
        padding: 16px 18px;
        border-radius: 18px;
        background: var(--surface-soft);
        line-height: 1.75;
        white-space: normal;
        word-break: break-word;
      }

      @media (max-width: 720px) {
        .page {
          padding: 20px 14px 40px;
        }

        .hero,
        .note-card {
          padding: 18px;
        }

        .note-top {
          flex-direction: column;
        }

        .badge-row {
          justify-content: flex-start;
        }
      }
    </style>
  </head>
  <body>
    <main class="page">
      <section class="hero">
        <h1>{1}</h1>
        <p>{2}</p>
        <div class="stats">
          <div class="stat-card">
            <div class="label">{3}</div>
            <div class="value date" data-timestamp="{4}"></div>
          </div>
          <div class="stat-card">
            <div class="label">{5}</div>
            <div class="value">{6}</div>
          </div>
          <div class="stat-card">
            <div class="label">{7}</div>
            <div class="value">{8}</div>
          </div>
          <div class="stat-card">
            <div class="label">{9}</div>
            <div class="value">{10}</div>
          </div>
          <div class="stat-card">
            <div class="label">{11}</div>
            <div class="value">{12}</div>
          </div>
          <div class="stat-card">
            <div class="label">{13}</div>
            <div class="value">{14}</div>
          </div>
        </div>
      </section>

      <section class="notes">
        {15}
      </section>
    </main>

    <script>
      const formatter = new Intl.DateTimeFormat(undefined, {
        year: "numeric",
        month: "2-digit",
        day: "2-digit",
        hour: "2-digit",
        minute: "2-digit",
      });

      document.querySelectorAll(".date").forEach((element) => {
        const timestamp = Number(element.getAttribute("data-timestamp"));
        if (!Number.isFinite(timestamp)) {
          return;
        }
        try {
          element.textContent = formatter.format(timestamp);
        } catch {
          // Out of the range of dates: leave it empty like any unreadable stamp.
        }
      });
    </script>
  </body>
</html>
)";

// One more than the highest slot number in the template. A new slot needs this count, the template
// and the array in render_export_page changed together: a number at or above the count stays in
// the page as plain text, and an array entry left out would be an empty view.
constexpr std::size_t kSlotCount = 16;

// Appends the template with each "{N}" replaced by slots[N].
void fill_template(std::string& out, std::string_view page,
                   const std::array<std::string_view, kSlotCount>& slots) {
  // Start of the template text not yet written. Everything before it is already in the output,
  // either copied or replaced by a slot's value.
  std::size_t copied = 0;
  // Only the template is searched, never the values put in, so a note that contains "{3}" keeps
  // those characters. Replacing slot by slot in the finished text would expand them.
  for (std::size_t open = page.find('{'); open != std::string_view::npos;
       open = page.find('{', open + 1)) {
    std::size_t close = open + 1;
    std::size_t index = 0;
    while (close < page.size() && page[close] >= '0' && page[close] <= '9') {
      // Reads the number digit by digit: for "{15}" the index is 1, then 1 * 10 + 5 = 15, and
      // close ends on the closing brace.
      index = index * 10 + static_cast<std::size_t>(page[close] - '0');
      ++close;
    }
    // A slot is digits directly between braces, with a number below the count. ":root {" has no
    // digit after its brace, so close is still open + 1. The bounds test must stand before
    // page[close] is read. Other braces therefore need no doubling in the template, but something
    // like a "{2}" quantifier in the script would be taken for a slot.
    if (close == open + 1 || close >= page.size() || page[close] != '}' || index >= kSlotCount) {
      continue;  // a brace of the style sheet or the script
    }
    // Writes the pending text up to the brace, including any braces passed over since the last
    // slot, and then the value. For the lang attribute that is everything through the opening
    // quote, then the language code; copying resumes at the closing quote.
    out.append(page, copied, open - copied);
    out.append(slots[index]);
    copied = close + 1;
    open = close;
  }
  // The text after the last slot, which holds the end of the markup and the script.
  out.append(page, copied);
}

}  // namespace

std::string render_export_page(const std::vector<records::Snippet>& snippets,
                               const std::vector<records::Folder>& folders,
                               std::string_view language) {
  // Built once and shared by every card, so that a card does not have to search the folder list.
  const FolderNameMap folder_names = build_folder_name_map(folders);

  std::size_t archived = 0;
  std::size_t favorites = 0;
  std::size_t todos = 0;
  for (const records::Snippet& snippet : snippets) {
    archived += snippet.is_archived ? 1 : 0;
    favorites += snippet.is_favorite ? 1 : 0;
    todos += snippet.is_todo ? 1 : 0;
  }

  const PageLabels& labels = page_labels(select_export_language(language));

  std::string joined_cards;
  for (std::size_t i = 0; i < snippets.size(); ++i) {
    // The line break goes before each card but the first, so none leads or trails. With no
    // snippets the string stays empty, and the page shows its header with zero counts above an
    // empty notes section.
    if (i > 0) joined_cards += '\n';
    joined_cards += render_note_card(snippets[i], folder_names, labels.no_folder, language);
  }

  // The escaped texts are kept in named strings because the slot array holds only views of them:
  // they must live until the template is filled. The language is escaped too, since the caller's
  // text goes into a quoted attribute.
  const std::string lang = escape_html(language);
  const std::string title = escape_html(labels.title);
  const std::string description = escape_html(labels.description);
  const std::string generated_label = escape_html(labels.generated);
  const std::string notes_label = escape_html(labels.notes);
  const std::string folders_label = escape_html(labels.folders);
  const std::string archived_label = escape_html(labels.archived);
  const std::string favorites_label = escape_html(labels.favorites);
  const std::string todos_label = escape_html(labels.todos);

  // The script hands this number to the date formatter, which expects milliseconds since the
  // epoch. The clock is read here, apart from the export command's own reading for its result, so
  // the two times can differ slightly. Digits need no escaping, and neither do the counts below.
  const std::string generated = std::to_string(unix_milliseconds(std::chrono::system_clock::now()));
  const std::string notes_count = std::to_string(snippets.size());
  const std::string folders_count = std::to_string(folders.size());
  const std::string archived_count = std::to_string(archived);
  const std::string favorites_count = std::to_string(favorites);
  const std::string todos_count = std::to_string(todos);

  // The order here is the slot numbering: 0 is the language, 4 the time stamp, 15 the cards. All
  // entries have one type, so a misplaced one compiles and shifts every value after it. The title
  // is listed once though the template uses it twice. The cards go in as they are, because
  // escaping markup would show its tags as text.
  const std::array<std::string_view, kSlotCount> slots{
      lang,           title,           description,     generated_label, generated,
      notes_label,    notes_count,     folders_label,   folders_count,   archived_label,
      archived_count, favorites_label, favorites_count, todos_label,     todos_count,
      joined_cards};

  std::string page;
  // Room for the template and the cards, with some to spare for the labels and counts, so that a
  // large page is not copied again and again as it grows. It is no limit: longer texts still fit.
  page.reserve(kPageTemplate.size() + joined_cards.size() + 1024);
  fill_template(page, kPageTemplate, slots);
  return page;
}

}  // namespace quillnest::html_export
