#pragma once

#include <string>

#include "base/rgb_image.h"

namespace tavilo {

// Keeps the picture of a look that did not show (the look beside what the
// screen showed) as a PNG in a new file of the temporary folder, readable by
// its owner only, where a person can see why a run stopped. Its path, or
// nothing when it cannot be written: the failure then says why without it.
std::string KeepMissedLookFile(const RgbImage& recorded_then_shown);

}  // namespace tavilo
