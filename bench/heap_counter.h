#pragma once

#include <cstddef>

namespace tavilo {

// Heap bytes in use and the peak since the last ResetHeapPeak(), counted by
// the benchmark program's own operator new and delete.
size_t HeapInUse();
size_t HeapPeak();
void ResetHeapPeak();

}  // namespace tavilo
