/*
 * Replaces the global operator new and delete to keep a running total and a peak of heap bytes,
 * sized by malloc_usable_size on both sides so they balance.
 */
#include "heap_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> g_in_use{0};
std::atomic<size_t> g_peak{0};
}  // namespace

void* operator new(size_t size) {
  void* block = std::malloc(size);
  if (block == nullptr) throw std::bad_alloc();
  const size_t now = g_in_use += malloc_usable_size(block);
  size_t peak = g_peak.load();
  // A failed exchange reloads peak, so the loop ends once another thread has stored an equal or
  // higher one.
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  return block;
}

void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  g_in_use -= malloc_usable_size(block);
  std::free(block);
}

void operator delete(void* block, size_t) noexcept {
  operator delete(block);
}

namespace tavilo {
size_t HeapInUse() {
  return g_in_use;
}
size_t HeapPeak() {
  return g_peak;
}
void ResetHeapPeak() {
  g_peak = g_in_use.load();
}
}  // namespace tavilo
