#pragma once

#include <algorithm>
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

// A rectangle of the screen, its edges wide enough for any place plus any
// size: right and bottom lie just past it.
struct ScreenArea {
  int64_t left = 0;
  int64_t top = 0;
  int64_t right = 0;
  int64_t bottom = 0;

  bool Empty() const { return right <= left || bottom <= top; }
  // The part of it that also lies within `other`.
  ScreenArea Within(const ScreenArea& other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
  }
  // The part of it on a screen of `width` x `height`.
  ScreenArea OnScreen(int32_t width, int32_t height) const { return Within({0, 0, width, height}); }
};

// Reads `area`, which lies on the screen; false when it is empty or cannot
// be read.
inline bool ReadScreenArea(DesktopScreen& screen, const ScreenArea& area, RgbImage& pixels) {
  return !area.Empty() &&
         screen.Read(static_cast<int32_t>(area.left), static_cast<int32_t>(area.top),
                     static_cast<int32_t>(area.right - area.left),
                     static_cast<int32_t>(area.bottom - area.top), pixels);
}

}  // namespace tavilo
