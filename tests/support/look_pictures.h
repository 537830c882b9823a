#pragma once

// Screens and buttons drawn for the looks' tests: a button is a framed
// rectangle with a label of strokes that its `label` chooses, drawn `shade`
// levels lighter (or darker) than the plain one, as hover, press and themes
// draw it.
#include <algorithm>
#include <cstdint>

#include "base/rgb_image.h"

namespace tavilo {

inline RgbImage Canvas(int32_t width, int32_t height, uint8_t grey = 230) {
  RgbImage image;
  image.Resize(width, height);
  std::fill(image.pixels.begin(), image.pixels.end(), grey);
  return image;
}

inline void Fill(RgbImage& image, int32_t x, int32_t y, int32_t w, int32_t h, int r, int g, int b) {
  for (int32_t row = std::max(0, y); row < std::min(image.height, y + h); ++row) {
    for (int32_t column = std::max(0, x); column < std::min(image.width, x + w); ++column) {
      uint8_t* p = image.At(column, row);
      p[0] = static_cast<uint8_t>(std::clamp(r, 0, 255));
      p[1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
      p[2] = static_cast<uint8_t>(std::clamp(b, 0, 255));
    }
  }
}

// A 60 x 30 button with its top left corner at `x`,`y`; `face` lightens its
// face alone, as hover does.
inline void DrawButton(RgbImage& image, int32_t x, int32_t y, int label, int shade = 0,
                       int face = 0) {
  Fill(image, x, y, 60, 30, 90 + shade, 90 + shade, 100 + shade);  // frame
  Fill(image, x + 2, y + 2, 56, 26, 200 + shade + face, 205 + shade + face,
       215 + shade + face);  // face
  // The label: five strokes whose lengths and places the label chooses.
  for (int i = 0; i < 5; ++i) {
    const int bits = (label >> (i * 3)) & 7;
    Fill(image, x + 10 + i * 9, y + 7 + bits, 4, 16 - bits * 2, 20 + shade, 20 + shade, 40 + shade);
    if (bits & 1) Fill(image, x + 8 + i * 9, y + 12, 8, 3, 20 + shade, 20 + shade, 40 + shade);
  }
}

// The `w` x `h` pixels of `image` at `x`,`y`.
inline RgbImage Cut(const RgbImage& image, int32_t x, int32_t y, int32_t w, int32_t h) {
  return image.Part(x, y, w, h);
}

}  // namespace tavilo
