/*
 * Scales a pause by a random factor on one call and by its mirror image on the next.
 */
#include "player/pause_jitter.h"

#include <algorithm>
#include <cmath>

namespace tavilo {

uint64_t PauseJitter::Vary(uint64_t milliseconds) {
  if (fraction_ <= 0 || milliseconds == 0) return milliseconds;
  double draw = 0;
  if (mirror_next_) {
    draw = -last_;
  } else {
    // 53 random bits: a double in [0, 1), then [-1, 1).
    draw = static_cast<double>(random_() >> 11) * 0x1.0p-53 * 2 - 1;
    last_ = draw;
  }
  mirror_next_ = !mirror_next_;
  // With p 0.2 and a draw of 0.5, 1000 becomes 1100 and the next 1000 becomes 900.
  const double varied = milliseconds * (1 + fraction_ * draw);
  return static_cast<uint64_t>(std::max(0.0, std::round(varied)));
}

}  // namespace tavilo
