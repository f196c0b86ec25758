#pragma once

#include <cstdint>
#include <string>

namespace quillnest::records {

struct Folder {
  std::string id;
  std::string name;  // display name, not unique
  std::int64_t created_at = 0;

  friend bool operator==(const Folder&, const Folder&) = default;
};

}  // namespace quillnest::records
