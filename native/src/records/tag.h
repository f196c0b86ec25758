#pragma once

#include <cstdint>
#include <string>

namespace quillnest::records {

// A tag is identified by its normalised name.
struct Tag {
  std::string name;
  std::int64_t created_at = 0;

  friend bool operator==(const Tag&, const Tag&) = default;
};

}  // namespace quillnest::records
