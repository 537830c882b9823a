#include "input/desktop_factory.h"
#include "input/x11/x11_desktop_input.h"
#include "input/x11/x11_hot_keys.h"

namespace tavilo {

std::unique_ptr<DesktopInput> OpenPlatformDesktop(DesktopUser) {
  return std::make_unique<X11DesktopInput>();
}

std::unique_ptr<DesktopHotKeys> OpenPlatformHotKeys() {
  return std::make_unique<X11HotKeys>();
}

}  // namespace tavilo
