#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "input/desktop_windows.h"

namespace tavilo {

// Windows for tests: the test sets what is shown (topmost first) and which
// window is active and focused; each look and each activation is counted.
class FakeDesktopWindows : public DesktopWindows {
 public:
  std::vector<DesktopWindow> shown;
  uint64_t active = 0;    // also the focused one
  bool activates = true;  // Activate makes the window active at once
  // Called at each look, before it answers: a window may open there.
  std::function<void(int look)> on_look;
  int looks = 0;
  std::vector<uint64_t> activated;

  std::vector<DesktopWindow> ShownWindows() override;
  bool WindowAt(int32_t x, int32_t y, DesktopWindow& window) override;
  bool FocusedWindow(DesktopWindow& window) override;
  bool IsActive(uint64_t id) override { return id == active; }
  void Activate(uint64_t id) override;
};

}  // namespace tavilo
