#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/desktop_hot_keys.h"
#include "input/gnome/shell_accelerators.h"

namespace tavilo {

// bind's keys on GNOME, taken as the shell's accelerators through Tavilo's
// GNOME Shell extension. The shell tells the modifiers held, not the keys,
// so AnyHeld waits for the modifiers alone.
class ShellHotKeys : public DesktopHotKeys {
 public:
  ShellHotKeys() : keys_(ShellExtension::Shared()) {}

  Taking Take(const KeyName& key, unsigned modifiers) override {
    return keys_.Take(key, modifiers) < 0 ? Taking::HeldElsewhere : Taking::Taken;
  }
  int Descriptor() override { return keys_.Extension().Descriptor(); }
  std::vector<int> TakePressed() override { return keys_.TakePressed(); }
  bool AnyHeld() override { return keys_.HeldModifiers() != 0; }
  void WhenLost(std::function<void(const std::string& why)> last_words) override {
    keys_.Extension().SwapLastWords(std::move(last_words));
  }

 private:
  ShellAccelerators keys_;
};

}  // namespace tavilo
