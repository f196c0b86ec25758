#pragma once

#include <cstddef>

namespace quillnest::platform {

// Asks the system to back the memory [data, data + size), reserved but not yet written, with
// large pages as it is first written. A buffer of tens of megabytes is then filled without a
// page fault every few kilobytes, which on a virtual machine costs more than the writing itself.
// A hint only: where the system has no such pages it changes nothing.
void advise_large_buffer(void* data, std::size_t size);

}  // namespace quillnest::platform
