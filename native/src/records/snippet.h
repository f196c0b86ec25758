#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quillnest::records {

// One note. Field order is the order of its JSON keys and of its array form.
struct Snippet {
  std::string id;
  std::string content;
  std::string tags;  // tag names joined by ",", stored exactly as sent
  std::optional<std::string> folder_id;
  bool is_pinned = false;
  bool is_favorite = false;
  bool is_todo = false;
  bool is_done = false;
  bool is_archived = false;
  std::optional<std::int64_t> archived_at;
  std::optional<std::int64_t> deleted_at;  // present exactly while in the recycle bin
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;

  friend bool operator==(const Snippet&, const Snippet&) = default;
};

}  // namespace quillnest::records
