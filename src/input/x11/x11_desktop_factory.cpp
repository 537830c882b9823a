#include "input/desktop_factory.h"
#include "input/x11/x11_desktop_input.h"

namespace tavilo {

std::unique_ptr<DesktopInput> OpenPlatformDesktop(DesktopUser) {
  return std::make_unique<X11DesktopInput>();
}

}  // namespace tavilo
