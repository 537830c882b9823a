#include "input/desktop_factory.h"
#include "input/win32/win32_desktop_input.h"
#include "input/win32/win32_hot_keys.h"

namespace tavilo {

std::unique_ptr<DesktopInput> OpenPlatformDesktop(DesktopUser user) {
  return std::make_unique<Win32DesktopInput>(user == DesktopUser::Console);
}

std::unique_ptr<DesktopHotKeys> OpenPlatformHotKeys() {
  return std::make_unique<Win32HotKeys>();
}

}  // namespace tavilo
