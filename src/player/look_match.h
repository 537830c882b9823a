#pragma once

#include <cstdint>

#include "base/rgb_image.h"

namespace tavilo {

// Where a look was found in an area of the screen.
struct LookMatch {
  bool found = false;
  int32_t dx = 0;  // how far from its recorded place
  int32_t dy = 0;
  double score = 0;  // the correlation where found (1 for a plain look)
};

// Finds `look` in `area`, where it was recorded with its top left corner at
// `at_x`,`at_y`: there first, then, when `search`, at every place where it
// fits in the area, the nearest of the best. Pictures are compared by
// their brightness, normalised: the same content a few levels lighter or
// darker, shaded for hover or press, or drawn with other anti-aliasing
// matches; other content, or a plain area, does not. A look with no detail
// (nearly one colour) matches only at its place, where the area shows that
// colour.
LookMatch MatchLook(const RgbImage& look, const RgbImage& area, int32_t at_x, int32_t at_y,
                    bool search);

}  // namespace tavilo
