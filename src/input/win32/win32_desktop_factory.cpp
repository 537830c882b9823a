/*
 * Describes the Windows desktop as one static DesktopKind, built on first use, whose functions
 * make a new Win32DesktopInput, in console mode only for DesktopUser::Console, or a new
 * Win32HotKeys.
 */
#include "input/desktop_factory.h"
#include "input/win32/win32_desktop_input.h"
#include "input/win32/win32_hot_keys.h"

namespace tavilo {

// The Windows desktop is always there.
const DesktopKind& WindowsDesktop() {
  static const DesktopKind kind = {
      kWindowsDesktopName,
      [](std::string&) { return true; },
      [](DesktopUser user, DesktopNeed) -> std::unique_ptr<DesktopInput> {
        return std::make_unique<Win32DesktopInput>(user == DesktopUser::Console);
      },
      []() -> std::unique_ptr<DesktopHotKeys> { return std::make_unique<Win32HotKeys>(); },
  };
  return kind;
}

}  // namespace tavilo
