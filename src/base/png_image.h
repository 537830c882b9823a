#pragma once

#include <string>

#include "base/rgb_image.h"

namespace tavilo {

// The bytes of a PNG file of `image` (8-bit RGB, compressed with zlib).
std::string PngBytes(const RgbImage& image);
// The same as a data URI ("data:image/png;base64,..."), for an SVG.
std::string PngDataUri(const RgbImage& image);

}  // namespace tavilo
