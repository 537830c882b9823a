#pragma once

namespace tavilo {

// The motion a desktop saw since it was last asked.
struct TakenMotion {
  // In the device's units; fractions are the caller's to carry.
  double dx = 0;
  double dy = 0;
  // Some of it came from a device that reports places, not distances (a
  // tablet, a touch screen): its motion is not in dx and dy, and the
  // pointer's place is what tells where it went.
  bool places = false;
};

// What a desktop can tell of the mouse's own motion, as the device reports
// it (unaccelerated, unbounded by the screen's edges): what a recording of
// distances reads. A desktop that cannot tell does not offer it.
class InputMotion {
 public:
  virtual ~InputMotion() = default;

  // From now on adds up the motion; what came before is not counted.
  virtual void FollowMotion() = 0;
  // The motion since the last call (or FollowMotion).
  virtual TakenMotion TakeMotion() = 0;
};

}  // namespace tavilo
