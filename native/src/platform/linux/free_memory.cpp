#include "platform/free_memory.h"

#include <malloc.h>

namespace quillnest::platform {

// glibc gives back only the free memory at the top of each arena by itself; malloc_trim also
// gives back the free pages between the blocks still in use.
void release_free_memory() { malloc_trim(0); }

}  // namespace quillnest::platform
