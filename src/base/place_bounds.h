#pragma once

#include <algorithm>
#include <cstdint>

namespace tavilo {

// The smallest box that holds every place noted: where `info` says a
// recording's places lie, and what the picture must show.
struct PlaceBounds {
  bool any = false;  // no place noted yet: the rest means nothing
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;  // the largest x noted (within the box)
  int32_t bottom = 0;

  void Note(int32_t x, int32_t y) {
    if (!any) {
      left = right = x;
      top = bottom = y;
      any = true;
      return;
    }
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
  }
};

}  // namespace tavilo
