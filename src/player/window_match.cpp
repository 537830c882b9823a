#include "player/window_match.h"

#include <functional>

#include "base/ascii_text.h"
#include "script/event_lines.h"

namespace tavilo {

namespace {

// The last dot-separated part of a class: "gedit" of "org.gnome.gedit".
std::string_view LastPart(std::string_view window_class) {
  const size_t dot = window_class.find_last_of('.');
  return dot == std::string_view::npos ? window_class : window_class.substr(dot + 1);
}

// A class as another desktop names the same program: case aside, or a
// Wayland app_id's last part ("org.gnome.gedit" for "Gedit").
bool LooselySameClass(const std::string& recorded, const std::string& shown) {
  return SameIgnoringAsciiCase(recorded, shown) || SameIgnoringAsciiCase(recorded, LastPart(shown));
}

// The window of `window_class` whose title is `title`, else the only one of
// that class; null when there is neither.
const DesktopWindow* OfClass(const std::vector<DesktopWindow>& shown, const std::string& title,
                             const std::function<bool(const std::string&)>& same_class) {
  const DesktopWindow* only = nullptr;
  int of_class = 0;
  for (const DesktopWindow& window : shown) {
    if (window.own || !same_class(WindowClassText(window.window_class))) continue;
    if (WindowTitleText(window.title) == title) return &window;
    ++of_class;
    only = &window;
  }
  return of_class == 1 ? only : nullptr;
}

}  // namespace

// Classes and titles compare as a line writes them; the recorded ones go
// through the same rules too, so a line written by hand or by an older
// recorder (a tab in a title) still finds its window. The class as written
// comes first; a class as another desktop names the program (a recording
// made on X11, played on Wayland) next; when no class matches, the one
// window with the title.
bool FindRecordedWindow(const std::vector<DesktopWindow>& shown, std::string_view recorded_class,
                        std::string_view recorded_title, DesktopWindow& found) {
  const std::string window_class = WindowClassText(recorded_class);
  const std::string title = WindowTitleText(recorded_title);
  const DesktopWindow* window = OfClass(
      shown, title, [&](const std::string& shown_class) { return shown_class == window_class; });
  if (window == nullptr) {
    window = OfClass(shown, title, [&](const std::string& shown_class) {
      return LooselySameClass(window_class, shown_class);
    });
  }
  if (window == nullptr) {
    int titled = 0;
    for (const DesktopWindow& candidate : shown) {
      if (candidate.own || WindowTitleText(candidate.title) != title) continue;
      ++titled;
      window = &candidate;
    }
    if (titled != 1) window = nullptr;
  }
  if (window == nullptr) return false;
  found = *window;
  return true;
}

}  // namespace tavilo
