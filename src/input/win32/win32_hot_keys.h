#pragma once

#include <vector>

#include "input/desktop_hot_keys.h"

namespace tavilo {

// Hot keys on Windows: RegisterHotKey for the thread (no window), without
// repeats; WM_HOTKEY comes to the thread's queue, which TakePressed reads.
// A key another program registered is refused by the system.
class Win32HotKeys : public DesktopHotKeys {
 public:
  Win32HotKeys();
  ~Win32HotKeys() override;
  Win32HotKeys(const Win32HotKeys&) = delete;
  Win32HotKeys& operator=(const Win32HotKeys&) = delete;

  Taking Take(const KeyName& key, unsigned modifiers) override;
  int Descriptor() override { return -1; }
  std::vector<int> TakePressed() override;
  bool AnyHeld() override;

 private:
  std::vector<int> virtual_keys_;  // by id
};

}  // namespace tavilo
