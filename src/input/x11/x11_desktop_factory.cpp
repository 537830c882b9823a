#include <cstdlib>

#include "input/desktop_factory.h"
#include "input/x11/x11_desktop_input.h"
#include "input/x11/x11_hot_keys.h"

namespace tavilo {

// An X server (or XWayland) is there when DISPLAY names one.
const DesktopKind& X11Desktop() {
  static const DesktopKind kind = {
      kX11DesktopName,
      [](std::string&) {
        const char* display = std::getenv("DISPLAY");
        return display != nullptr && *display != '\0';
      },
      [](DesktopUser, DesktopNeed) -> std::unique_ptr<DesktopInput> {
        return std::make_unique<X11DesktopInput>();
      },
      []() -> std::unique_ptr<DesktopHotKeys> { return std::make_unique<X11HotKeys>(); },
  };
  return kind;
}

}  // namespace tavilo
