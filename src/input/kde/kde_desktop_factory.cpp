#include "input/desktop_factory.h"
#include "input/kde/kde_desktop_input.h"
#include "input/kde/kde_hot_keys.h"

namespace tavilo {

// KDE is there when WAYLAND_DISPLAY is set and XDG_CURRENT_DESKTOP names
// it: KWin offers its own interfaces, not wlroots' nor mutter's. It plays,
// follows windows and waits for looks, and binds keys through KDE's global
// shortcuts; it records nothing.
const DesktopKind& KdeDesktop() {
  static const DesktopKind kind = {
      kKdeDesktopName,
      [](std::string&) { return KdeDesktopInput::There(); },
      [](DesktopUser, DesktopNeed need) -> std::unique_ptr<DesktopInput> {
        return std::make_unique<KdeDesktopInput>(need == DesktopNeed::Describing);
      },
      []() -> std::unique_ptr<DesktopHotKeys> { return std::make_unique<KdeHotKeys>(); },
      []() -> std::string {
        return "KWin lets no program read the keyboard or the pointer, so recording and F6 need "
               "an X11 session (or XWayland, with DISPLAY set), or GNOME with Tavilo's shell "
               "extension";
      },
      "bind keys in System Settings instead (Shortcuts, Custom Shortcuts): tavilo play FILE, and "
      "tavilo stop",
      // bind takes keys through KDE's shortcut service, which needs no sensing.
      &KdeHotKeys::WhyNotThere,
  };
  return kind;
}

}  // namespace tavilo
