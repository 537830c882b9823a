#include "input/desktop_factory.h"
#include "input/wlroots/wlroots_desktop_input.h"

namespace tavilo {

// A wlroots compositor is there when WAYLAND_DISPLAY names one that offers
// the virtual pointer and keyboard. It plays only.
const DesktopKind& WlrootsDesktop() {
  static const DesktopKind kind = {
      kWlrootsDesktopName,
      [](std::string& why_not) { return WlrootsDesktopInput::There(why_not); },
      [](DesktopUser, DesktopNeed need) -> std::unique_ptr<DesktopInput> {
        return std::make_unique<WlrootsDesktopInput>(need == DesktopNeed::Describing);
      },
      nullptr,
      []() -> std::string { return kWaylandCannotSense; },
      "bind keys in the compositor's own configuration instead, as in sway's: bindsym F7 exec "
      "tavilo play FILE, and bindsym F6 exec tavilo stop",
  };
  return kind;
}

}  // namespace tavilo
