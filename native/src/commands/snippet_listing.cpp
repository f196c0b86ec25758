#include "commands/snippet_listing.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "commands/answers.h"
#include "db/row_mapping.h"
#include "platform/large_buffer.h"
#include "records/failure.h"
#include "records/serialize.h"

namespace quillnest::commands {
namespace {

constexpr std::string_view kListSql = R"(
SELECT id, content, tags, folder_id, is_pinned, is_favorite, is_todo, is_done, is_archived,
       archived_at, deleted_at, created_at, updated_at
FROM snippets
ORDER BY updated_at DESC)";

// The listing in parts reads the table's own order, newest inserted first: close to the list's,
// and with no sort, so the first part goes out as soon as its rows are read. The parts are then
// put in the list's order, rows of one time first inserted first, as SQLite's sort gives them.
constexpr std::string_view kScanSql = R"(
SELECT id, content, tags, folder_id, is_pinned, is_favorite, is_todo, is_done, is_archived,
       archived_at, deleted_at, created_at, updated_at
FROM snippets
ORDER BY rowid DESC)";

using AppendSnippet = void (*)(std::string&, const records::SnippetView&);

// Appends one row's element in the form `append` writes and returns its updated_at, the
// listing's order.
tl::expected<std::int64_t, std::string> append_snippet_row(std::string& out, const db::StepRow& row,
                                                           AppendSnippet append) {
  auto s = db::map_snippet_view(row);
  if (!s) return quillnest::failure(std::move(s));
  if (out.back() != '[') out.push_back(',');
  append(out, *s);
  return s->updated_at;
}

// Positions (in the order read, newest inserted first) sorted newest updated first; rows of one
// time the other way round, first inserted first.
std::vector<std::uint32_t> newest_first(const std::vector<std::int64_t>& updated) {
  std::vector<std::uint32_t> order(updated.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&updated](std::uint32_t a, std::uint32_t b) {
    return updated[a] != updated[b] ? updated[a] > updated[b] : a > b;
  });
  return order;
}

bool in_order(const std::vector<std::uint32_t>& order) {
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] != i) return false;
  }
  return true;
}

// The answer after the runs: `null`, or for each place the position of its element.
std::string order_text(const std::vector<std::uint32_t>& order) {
  if (in_order(order)) return "null";
  std::string text = "[";
  text.reserve(order.size() * 7 + 2);
  for (const auto at : order) {
    if (text.size() > 1) text.push_back(',');
    text += std::to_string(at);
  }
  text.push_back(']');
  return text;
}

// The number of rows, and the size of the database file: every text of every row is stored in
// it byte for byte, so it bounds their sum from above without reading a row (a sum over the
// rows would read the whole table once more before the listing reads it). Its own statement,
// so a write may come between it and the listing: it is only an estimate.
constexpr std::string_view kSizeSql = R"(
SELECT (SELECT count(*) FROM snippets) AS row_count, page_count * page_size AS text_bytes
FROM pragma_page_count(), pragma_page_size())";

// Room for the whole listing, so the text is allocated once: growing it copies everything
// written so far and, for a moment, holds it twice. Room that goes unused is never touched and
// costs no memory; an eighth more than the texts covers ordinary escapes.
std::size_t estimated_size(std::int64_t rows, std::int64_t text_bytes) {
  std::size_t size = 2;
  if (rows > 0 && text_bytes >= 0) {
    const auto text = static_cast<std::size_t>(text_bytes);
    size += static_cast<std::size_t>(rows) * (records::kSnippetJsonOverhead + 1) + text + text / 8;
  }
  return size;
}

}  // namespace

runtime::Task<Answer> list_snippets(const db::DatabasePool& pool, const PartSink& parts) {
  // Two statements: GCC 12 miscompiled one conditional expression with an await in each arm.
  if (parts.hand) co_return co_await write_snippet_list_in_parts(pool, kScanSql, parts);
  co_return co_await write_snippet_list(pool, kListSql);
}

runtime::Task<Answer> write_snippet_list(const db::DatabasePool& pool, std::string_view sql) {
  std::string out;
  db::ColumnPlan plan;
  const db::RowVisitor size = [&out](const db::StepRow& row) -> tl::expected<void, std::string> {
    const auto rows = row.integer("row_count");
    const auto bytes = row.integer("text_bytes");
    if (rows && bytes) out.reserve(estimated_size(*rows, *bytes));
    return {};
  };
  const db::RowVisitor write = [&out, &plan](const db::StepRow& row) {
    return append_snippet_row(out, row.planned(plan), records::append_snippet_json)
        .map([](std::int64_t) {});
  };
  // The estimate and the listing are one request: they wait for one connection, and a lock that
  // keeps the estimate out fails the listing at once rather than after a second wait.
  const db::ReadJob list = [&](db::ReadSession& session) -> tl::expected<void, std::string> {
    if (auto sized = session.for_each_row(kSizeSql, size); !sized) return sized;
    platform::advise_large_buffer(out.data(), out.capacity());
    out.push_back('[');
    return session.for_each_row(sql, write);
  };
  auto written = co_await pool.read_together(list);
  if (!written) co_return failure(std::move(written));
  out.push_back(']');
  co_return out;
}

runtime::Task<Answer> write_snippet_list_in_parts(const db::DatabasePool& pool,
                                                  std::string_view sql, const PartSink& parts) {
  const std::size_t run_size = parts.size;
  // Each run starts in memory of its own: it is handed away whole, so nothing is copied.
  const auto fresh = [run_size] {
    std::string text;
    text.reserve(run_size + run_size / 4);
    text.push_back('[');
    return text;
  };
  std::string out = fresh();
  std::vector<std::int64_t> updated;  // of every row, in the order read
  db::ColumnPlan plan;
  const db::RowVisitor write = [&](const db::StepRow& row) -> tl::expected<void, std::string> {
    auto appended = append_snippet_row(out, row.planned(plan), records::append_snippet_fields);
    if (!appended) return quillnest::failure(std::move(appended));
    updated.push_back(*appended);
    if (out.size() >= run_size) {
      out.push_back(']');
      parts.hand(std::exchange(out, fresh()));
    }
    return {};
  };
  auto written = co_await pool.for_each_row(sql, write);
  if (!written) co_return failure(std::move(written));
  if (updated.empty()) co_return std::string("[]");
  if (out.size() > 1) {
    out.push_back(']');
    parts.hand(std::move(out));
  }
  co_return order_text(newest_first(updated));
}

}  // namespace quillnest::commands
