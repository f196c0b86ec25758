#include "commands/snippet_listing.h"

#include <algorithm>
#include <cstdint>
#include <functional>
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

// Appends one row's element in the object form and returns its updated_at, the listing's order.
tl::expected<std::int64_t, std::string> append_snippet_row(std::string& out,
                                                           const db::StepRow& row) {
  auto s = db::map_snippet_view(row);
  if (!s) return failure(std::move(s));
  if (out.back() != '[') out.push_back(',');
  records::append_snippet_json(out, *s);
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

// The answer after the runs: `null` when the rows were read in the list's order, or for each
// place the position of its element. They were exactly when each was updated strictly later
// than the next (rows of one time would swap): seen in one pass, so the list's last answer,
// which the page waits for, does not wait for a sort that would change nothing.
std::string order_text(const std::vector<std::int64_t>& updated) {
  if (std::adjacent_find(updated.begin(), updated.end(), std::less_equal<>()) == updated.end()) {
    return "null";
  }
  const std::vector<std::uint32_t> order = newest_first(updated);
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
  if (parts.hand) co_return co_await write_snippet_list_in_parts(pool, kScanSnippetsSql, parts);
  co_return co_await write_snippet_list(pool, kListSnippetsSql);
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
    return append_snippet_row(out, row.planned(plan)).map([](std::int64_t) {});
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
  // Each run starts in memory of its own: it is handed away whole, so nothing is copied. The
  // text is sized up front and written through `used`, so that a row makes its room once; the
  // last row of a run grows it into the room reserved beyond the run's size.
  std::string out;
  std::size_t used = 0;
  const auto fresh = [&out, &used, run_size] {
    out = std::string();
    out.reserve(run_size + run_size / 4);
    out.resize(std::max<std::size_t>(run_size, 1));
    out[0] = '[';
    used = 1;
  };
  const auto hand = [&out, &used, &parts] {
    out.resize(used);
    out.push_back(']');
    parts.hand(std::move(out));
  };
  fresh();
  std::vector<std::int64_t> updated;  // of every row, in the order read
  db::ColumnPlan plan;
  // The texts' UTF-8 is checked as they are written, not in a pass of its own before; a row that
  // fails is read again, checked, for the error reading it so gives (the first in reading order).
  const auto read_failure = [&plan](const db::StepRow& row) -> tl::unexpected<std::string> {
    auto checked = db::map_snippet_view(row.planned(plan));
    return tl::unexpected(checked ? std::string("invalid UTF-8 text") : std::move(checked.error()));
  };
  const db::RowVisitor write = [&](const db::StepRow& row) -> tl::expected<void, std::string> {
    const auto s = db::map_snippet_view(row.planned(plan).unchecked_texts());
    if (!s) return read_failure(row);
    const std::size_t room = records::snippet_fields_room(*s);
    if (used + room > out.size()) out.resize(used + room);
    char* at = out.data() + used;
    if (used > 1) *at++ = ',';
    at = records::write_snippet_field_values(at, *s);
    if (at == nullptr) return read_failure(row);
    used = static_cast<std::size_t>(at - out.data());
    updated.push_back(s->updated_at);
    if (used >= run_size) {
      hand();
      fresh();
    }
    return {};
  };
  auto written = co_await pool.for_each_row(sql, write);
  if (!written) co_return failure(std::move(written));
  if (updated.empty()) co_return std::string("[]");
  if (used > 1) hand();
  co_return order_text(updated);
}

}  // namespace quillnest::commands
