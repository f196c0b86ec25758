#include "platform/large_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace quillnest::platform {

void advise_large_buffer(void* data, std::size_t size) {
  // Transparent huge pages come in 2 MiB pieces, aligned; only whole pieces inside the buffer
  // can take them.
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (start + size) & ~(kHugePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace quillnest::platform
