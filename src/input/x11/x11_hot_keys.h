#pragma once

#include <vector>

#include "input/desktop_hot_keys.h"

typedef struct _XDisplay Display;

namespace tavilo {

// Hot keys on X11: passive grabs of the key on the root window (XGrabKey),
// one for each state of Caps Lock and Num Lock, on a display connection of
// their own; a grab another client holds is refused by the server
// (BadAccess). Repeats of a held key are not reported (detectable auto
// repeat), and a press counts once its key is released.
class X11HotKeys : public DesktopHotKeys {
 public:
  X11HotKeys();
  ~X11HotKeys() override;
  X11HotKeys(const X11HotKeys&) = delete;
  X11HotKeys& operator=(const X11HotKeys&) = delete;

  Taking Take(const KeyName& key, unsigned modifiers) override;
  int Descriptor() override;
  std::vector<int> TakePressed() override;
  bool AnyHeld() override;
  void WhenLost(std::function<void(const std::string& why)> last_words) override;

 private:
  // The X modifier mask of `modifiers`.
  unsigned MaskOf(unsigned modifiers) const;

  Display* display_ = nullptr;
  unsigned long root_ = 0;
  unsigned num_lock_ = 0;  // the modifier bit Num Lock sets
  struct Grab {
    unsigned char keycode;
    unsigned mask;
  };
  std::vector<Grab> grabs_;
  std::vector<int> pressed_;  // down, awaiting their release
};

}  // namespace tavilo
