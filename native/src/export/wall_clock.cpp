#include "export/wall_clock.h"

namespace quillnest::html_export {
namespace {

template <class Unit>
std::int64_t whole_units_since_epoch(std::chrono::system_clock::time_point time) {
  const auto since_epoch = time.time_since_epoch();
  if (since_epoch.count() < 0) return 0;
  return static_cast<std::int64_t>(std::chrono::duration_cast<Unit>(since_epoch).count());
}

}  // namespace

std::int64_t unix_milliseconds(std::chrono::system_clock::time_point time) {
  return whole_units_since_epoch<std::chrono::milliseconds>(time);
}

std::int64_t unix_seconds(std::chrono::system_clock::time_point time) {
  return whole_units_since_epoch<std::chrono::seconds>(time);
}

}  // namespace quillnest::html_export
