#include <cstdlib>

#include "input/desktop_factory.h"
#include "input/gnome/gnome_desktop_input.h"
#include "input/gnome/gnome_layout.h"
#include "input/gnome/mutter_session.h"

namespace tavilo {

// GNOME is there when WAYLAND_DISPLAY is set and mutter's remote-desktop
// service is on the session bus. It plays only.
const DesktopKind& GnomeDesktop() {
  static const DesktopKind kind = {
      kGnomeDesktopName,
      [](std::string&) {
        const char* display = std::getenv("WAYLAND_DISPLAY");
        return display != nullptr && *display != '\0' && MutterSession::There();
      },
      [](DesktopUser, DesktopNeed need) -> std::unique_ptr<DesktopInput> {
        if (need == DesktopNeed::Describing) return std::make_unique<GnomeLayout>();
        return std::make_unique<GnomeDesktopInput>();
      },
      nullptr,
      kWaylandCannotSense,
      "bind keys in GNOME's own settings instead (Keyboard, Custom Shortcuts): tavilo play FILE, "
      "and tavilo stop",
  };
  return kind;
}

}  // namespace tavilo
