#pragma once

namespace tavilo {

// What a desktop can tell of the mouse's own motion, as the device reports
// it (unaccelerated, unbounded by the screen's edges): what a recording of
// distances reads. A desktop that cannot tell does not offer it.
class InputMotion {
 public:
  virtual ~InputMotion() = default;

  // From now on adds up the motion; what came before is not counted.
  virtual void FollowMotion() = 0;
  // The motion since the last call (or FollowMotion), in the device's
  // units; fractions are the caller's to carry.
  virtual void TakeMotion(double& dx, double& dy) = 0;
};

}  // namespace tavilo
