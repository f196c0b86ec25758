/*
 * A list in order of use owns the statements, and an index of iterators finds each by its text
 * without a scan.
 */
#include "db/statement_cache.h"

namespace quillnest::db::detail {

PreparedText* StatementCache::find(std::string_view sql) {
  auto found = index_.find(std::string(sql));
  if (found == index_.end()) return nullptr;
  // Splicing relinks the node without invalidating iterators, so the index stays right.
  entries_.splice(entries_.begin(), entries_, found->second);
  return &found->second->second;
}

PreparedText* StatementCache::insert(std::string_view sql, PreparedText prepared) {
  while (!entries_.empty() && entries_.size() >= capacity_) {
    // The index goes first: its key is read from the entry that pop_back destroys.
    index_.erase(entries_.back().first);
    entries_.pop_back();
  }
  entries_.emplace_front(std::string(sql), std::move(prepared));
  index_[entries_.front().first] = entries_.begin();
  return &entries_.front().second;
}

void StatementCache::clear() {
  index_.clear();
  entries_.clear();
}

}  // namespace quillnest::db::detail
