#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "script/memory_pages.h"

namespace tavilo {

// Only whole pages inside the block: the rest of a first or last page may
// belong to another block. A kernel without the call (before Linux 5.14)
// refuses it, and the pages come a fault at a time as before.
void PrefaultForWriting(void* begin, size_t size) {
  const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<uintptr_t>(begin);
  const uintptr_t first = (start + page - 1) & ~(page - 1);
  const uintptr_t end = (start + size) & ~(page - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

}  // namespace tavilo
