#pragma once

#include <chrono>
#include <cstdint>

namespace quillnest::html_export {

// Whole milliseconds / seconds since 1970-01-01 00:00:00 UTC, fractions dropped; 0 for a time
// before then (a clock set back before 1970 must not give negative stamps or file names).
std::int64_t unix_milliseconds(std::chrono::system_clock::time_point time);
std::int64_t unix_seconds(std::chrono::system_clock::time_point time);

}  // namespace quillnest::html_export
