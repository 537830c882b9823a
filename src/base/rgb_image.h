#pragma once

#include <algorithm>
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
  // The `w` x `h` pixels at `x`,`y`, which lie within this picture.
  RgbImage Part(int32_t x, int32_t y, int32_t w, int32_t h) const {
    RgbImage part;
    part.Resize(w, h);
    for (int32_t row = 0; row < h; ++row) {
      const uint8_t* from = At(x, y + row);
      std::copy(from, from + static_cast<size_t>(w) * 3, part.At(0, row));
    }
    return part;
  }
};

}  // namespace tavilo
