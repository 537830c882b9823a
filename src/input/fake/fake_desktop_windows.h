#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "input/desktop_windows.h"

namespace tavilo {

// Windows for tests: the test sets what is open (topmost first, some
// perhaps minimised) and which window is active and focused; each poll of
// the open windows and each activation is counted.
class FakeDesktopWindows : public DesktopWindows {
 public:
  std::vector<DesktopWindow> shown;
  uint64_t active = 0;  // also the focused one
  // Activate makes the window active (and no longer minimised) at once.
  bool activates = true;
  // Called at each poll, before it answers: a window may open there.
  std::function<void(int poll)> on_poll;
  int polls = 0;
  std::vector<uint64_t> activated;

  std::vector<DesktopWindow> OpenWindows() override;
  bool Describe(uint64_t id, DesktopWindow& window) override;
  int described = 0;  // the calls of Describe
  bool WindowAt(int32_t x, int32_t y, DesktopWindow& window) override;
  bool FocusedWindow(DesktopWindow& window) override;
  bool IsActive(uint64_t id) override { return id == active; }
  void Activate(uint64_t id) override;
};

}  // namespace tavilo
