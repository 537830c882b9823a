#include <cstdlib>

#include "input/desktop_factory.h"
#include "input/gnome/gnome_desktop_input.h"
#include "input/gnome/gnome_layout.h"
#include "input/gnome/mutter_session.h"
#include "input/gnome/shell_extension.h"
#include "input/gnome/shell_hot_keys.h"

namespace tavilo {

// GNOME is there when WAYLAND_DISPLAY is set and mutter's remote-desktop
// service is on the session bus. It plays through mutter; it records, takes
// keys and tells its windows through Tavilo's shell extension, when that
// answers.
const DesktopKind& GnomeDesktop() {
  static const DesktopKind kind = {
      kGnomeDesktopName,
      [](std::string&) {
        const char* display = std::getenv("WAYLAND_DISPLAY");
        return display != nullptr && *display != '\0' && MutterSession::There();
      },
      [](DesktopUser, DesktopNeed need) -> std::unique_ptr<DesktopInput> {
        if (need == DesktopNeed::Describing) return std::make_unique<GnomeLayout>();
        return std::make_unique<GnomeDesktopInput>(need);
      },
      []() -> std::unique_ptr<DesktopHotKeys> { return std::make_unique<ShellHotKeys>(); },
      []() -> std::string {
        const std::string why = ShellExtension::WhyNotThere();
        if (why.empty()) return why;
        return "GNOME lets only its shell's extensions read the pointer and take keys, so "
               "recording, F6 and bind need Tavilo's: " +
               why;
      },
      "or bind keys in GNOME's own settings (Keyboard, Custom Shortcuts): tavilo play FILE, "
      "and tavilo stop",
  };
  return kind;
}

}  // namespace tavilo
