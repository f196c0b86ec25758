#pragma once

#include <cstdint>
#include <string>

namespace quillnest::records {

// What an HTML export reports; only ever written.
struct ExportResult {
  std::string file_path;
  std::string file_name;
  std::uint64_t bytes = 0;
  std::uint64_t snippet_count = 0;
  std::uint64_t folder_count = 0;
  std::int64_t exported_at = 0;  // ms since 1970-01-01 UTC
};

}  // namespace quillnest::records
