#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillnest::db::detail {

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The prepared form of one statement text: one statement per SQL statement the text holds.
using PreparedText = std::vector<Statement>;

// The prepared statements of one connection, keyed by their text; the least recently used is
// finalised when the cache is full. Used only by the connection's worker thread.
class StatementCache {
 public:
  explicit StatementCache(std::size_t capacity) : capacity_(capacity) {}
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The cached statements of `sql`, marked most recently used, or null.
  PreparedText* find(std::string_view sql);

  // Keeps `prepared` under `sql` (evicting as needed; the entry just stored stays even at
  // capacity 0 until the next insert) and returns it.
  PreparedText* insert(std::string_view sql, PreparedText prepared);

  std::size_t size() const { return entries_.size(); }

  // Finalises every statement; must run before the connection's handle is closed.
  void clear();

 private:
  using Entries = std::list<std::pair<std::string, PreparedText>>;

  std::size_t capacity_;
  Entries entries_;  // most recently used first
  std::unordered_map<std::string, Entries::iterator> index_;
};

}  // namespace quillnest::db::detail
