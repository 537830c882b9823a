#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tavilo {

// Asks the system for the pages of [begin, begin + size) at once, for
// memory about to be written whole: one call instead of a fault on every
// page as it is first touched (a million-line list takes some 9,000 pages).
// Changes no byte; does nothing where the system has no such call.
void PrefaultForWriting(void* begin, size_t size);

// Reserves room for `count` elements and asks for its pages at once.
template <typename Container>
void ReserveForWriting(Container& container, size_t count) {
  container.reserve(count);
  PrefaultForWriting(container.data(), container.capacity() * sizeof(*container.data()));
}

}  // namespace tavilo
