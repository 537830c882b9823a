#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavilo {

// One thing that happened at the desk beyond what a sample sees.
struct InputEvent {
  enum class Kind { KeyDown, KeyUp, ButtonDown, ButtonUp, Wheel, HorizontalWheel };
  Kind kind;
  std::string key;      // KeyDown, KeyUp: the X keysym name of the key's unshifted symbol
  int button = 0;       // ButtonDown, ButtonUp: the side button's id
  int32_t notches = 0;  // wheels: > 0 towards the user, or to the right
};

// What a desktop can tell beyond sampling: the keys, the wheels and the side
// buttons, in the order they happened. A desktop that cannot tell does not
// offer it, and a recording then has none of them.
class InputEvents {
 public:
  virtual ~InputEvents() = default;

  // From now on notes the keys (with `keys`) and the wheels and the side
  // buttons (with `wheel`); what came before is not noted.
  virtual void FollowEvents(bool keys, bool wheel) = 0;
  // Moves what was noted since the last call to the end of `events`, oldest
  // first.
  virtual void TakeEvents(std::vector<InputEvent>& events) = 0;
};

}  // namespace tavilo
