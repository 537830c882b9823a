#pragma once

#include <cstdint>

#include "base/rgb_image.h"

namespace tavilo {

// The screen's pixels, for a desktop that lets a program read them (the
// looks of a recording: what was under a press, found again before it).
class DesktopScreen {
 public:
  virtual ~DesktopScreen() = default;
  // The pixels of the rectangle at `x`,`y`, `width` x `height`, which lies
  // within the screen (DesktopInput::GetScreenSize), as the screen shows
  // them without the pointer; false when they cannot be read.
  virtual bool Read(int32_t x, int32_t y, int32_t width, int32_t height, RgbImage& pixels) = 0;
};

}  // namespace tavilo
