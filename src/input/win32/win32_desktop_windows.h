#pragma once

#include <cstdint>
#include <vector>

#include "input/desktop_windows.h"

namespace tavilo {

// The top-level windows of the Windows desktop: EnumWindows in their
// z-order, each window's client area (ClientToScreen, physical pixels as
// the program is per-monitor DPI aware, negative left of the main
// screen), its class name and its title. The program's own windows and its
// console are its own.
class Win32DesktopWindows : public DesktopWindows {
 public:
  std::vector<DesktopWindow> OpenWindows() override;
  bool Describe(uint64_t id, DesktopWindow& window) override;
  bool WindowAt(int32_t x, int32_t y, DesktopWindow& window) override;
  bool FocusedWindow(DesktopWindow& window) override;
  bool IsActive(uint64_t id) override;
  // SetForegroundWindow is allowed to a thread that shares the input of the
  // foreground one: the two are joined for the call.
  void Activate(uint64_t id) override;
};

}  // namespace tavilo
