#pragma once

namespace quillnest::platform {

// Hands the memory the process has freed, but its allocator still keeps, back to the system.
// After a long list has gone to the page, its parts' memory otherwise stays with the allocator
// (tens of megabytes at 100 000 notes, in the arenas of the threads that wrote them). A hint only:
// where the allocator keeps nothing back it changes nothing.
void release_free_memory();

}  // namespace quillnest::platform
