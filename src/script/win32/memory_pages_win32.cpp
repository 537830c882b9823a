#include "script/memory_pages.h"

namespace tavilo {

// Windows has no call that maps heap pages ahead of their first write; they
// come a fault at a time.
void PrefaultForWriting(void*, size_t) {}

}  // namespace tavilo
