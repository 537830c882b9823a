#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/rgb_image.h"

namespace tavilo {

// A look is a small picture of the screen around a press, taken before it,
// in a LOOK line: "LOOK:X:Y:W:H:DATA", the picture's place (its top left
// corner) and size, then its pixels (RgbImage's bytes) compressed with zlib
// and written as lowercase hex, which spells no keyword.
inline constexpr int32_t kDefaultLookSize = 32;
inline constexpr int32_t kMinLookSize = 16;
inline constexpr int32_t kMaxLookSize = 64;
// No LOOK line is longer: the recorder makes a look smaller (still around
// its press) until its line fits.
inline constexpr size_t kMaxLookLineBytes = 8192;

// The DATA of `look`.
std::string EncodeLookData(const RgbImage& look);
// The picture `data` holds, of `width` x `height` pixels; false, with `why`,
// for data that is not lowercase hex or does not hold exactly that many
// pixels. Takes no more memory than the picture and half the data.
bool DecodeLookData(std::string_view data, int32_t width, int32_t height, RgbImage& look,
                    std::string& why);
// "LOOK:X:Y:W:H:DATA" for `look` with its top left corner at `x`,`y`.
std::string LookLine(int32_t x, int32_t y, const RgbImage& look);

}  // namespace tavilo
