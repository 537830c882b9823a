#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavilo {

// A picture of part of the screen: `width` x `height` pixels, three bytes
// each (red, green, blue), row after row from the top.
struct RgbImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;

  void Resize(int32_t w, int32_t h) {
    width = w;
    height = h;
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0);
  }
  const uint8_t* At(int32_t x, int32_t y) const {
    return pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3;
  }
  uint8_t* At(int32_t x, int32_t y) {
    return pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3;
  }
};

}  // namespace tavilo
