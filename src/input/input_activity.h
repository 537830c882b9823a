#pragma once

namespace tavilo {

// What a desktop can tell beyond the operations of DesktopInput, so that a recording
// may sleep while nothing happens instead of sampling every 10 ms. A
// desktop that cannot tell simply does not offer it, and the recording
// samples all the time.
class InputActivity {
 public:
  virtual ~InputActivity() = default;

  // A descriptor that becomes readable when input arrives.
  virtual int ActivityDescriptor() const = 0;

  // Takes in what arrived, reads the pointer when it has not for a while
  // (another program may have moved it without any input event), and tells
  // whether the mouse, the buttons and the keys have all been still for
  // kStillTime. While they are, a sample would find nothing new.
  virtual bool Still() = 0;

  static constexpr int kStillTimeMilliseconds = 1000;
};

}  // namespace tavilo
