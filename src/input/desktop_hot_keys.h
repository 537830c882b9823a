#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/key_names.h"

namespace tavilo {

// Modifiers of a key taken from the desktop, as bits.
enum HotKeyModifier : unsigned {
  kShiftModifier = 1,
  kControlModifier = 2,
  kAltModifier = 4,
  kSuperModifier = 8,
};

// Keys taken from the desktop for as long as this lives: pressed with their
// modifiers (Caps Lock and Num Lock aside), they come here and reach no
// other program. Each platform's input folder has one; OpenPlatformHotKeys
// (input/desktop_factory.h) opens it. Closing it gives every key back.
class DesktopHotKeys {
 public:
  virtual ~DesktopHotKeys() = default;

  enum class Taking { Taken, HeldElsewhere, NoSuchKey };
  // Takes `key` with exactly `modifiers`; numbered from 0 in the order
  // taken. Takes nothing when another program holds it.
  virtual Taking Take(const KeyName& key, unsigned modifiers) = 0;

  // A descriptor that becomes readable when a press may have come; -1 when
  // there is none, and TakePressed is then asked every so often.
  virtual int Descriptor() = 0;
  // The taken keys pressed since the last call, in order.
  virtual std::vector<int> TakePressed() = 0;
  // Whether a modifier (Shift, Ctrl, Alt, Super) or a taken key is held
  // now: a playback waits until none is, so that it never plays under them.
  virtual bool AnyHeld() = 0;
  // As DesktopInput::WhenLost.
  virtual void WhenLost(std::function<void(const std::string& why)> last_words) {
    (void)last_words;
  }
};

}  // namespace tavilo
