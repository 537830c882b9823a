#pragma once

#include <cstdint>
#include <random>

namespace tavilo {

// Varies the waits of pause lines like a person's: each wait w becomes one
// drawn uniformly from [w(1 - p), w(1 + p)]. The draws come in pairs, the
// second the first mirrored about w (itself uniform in the range), so over
// many pauses the total keeps to the recorded one. A seed gives the same
// waits again, on any platform: the generator is the standard's
// mt19937_64, and the draw is made here, not by a library distribution.
class PauseJitter {
 public:
  PauseJitter() = default;
  // `fraction` is p, from 0 (exact) to 1.
  PauseJitter(double fraction, uint64_t seed) : fraction_(fraction), random_(seed) {}

  uint64_t Vary(uint64_t milliseconds);

 private:
  double fraction_ = 0;
  std::mt19937_64 random_;
  bool mirror_next_ = false;
  double last_ = 0;  // the last draw, in [-1, 1)
};

}  // namespace tavilo
