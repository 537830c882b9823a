#include "player/window_match.h"

#include "script/event_lines.h"

namespace tavilo {

// Classes and titles compare as a line writes them; the recorded ones go
// through the same rules too, so a line written by hand or by an older
// recorder (a tab in a title) still finds its window.
bool FindRecordedWindow(const std::vector<DesktopWindow>& shown, std::string_view recorded_class,
                        std::string_view recorded_title, DesktopWindow& found) {
  const std::string window_class = WindowClassText(recorded_class);
  const std::string title = WindowTitleText(recorded_title);
  const DesktopWindow* only = nullptr;
  int of_class = 0;
  for (const DesktopWindow& window : shown) {
    if (window.own || WindowClassText(window.window_class) != window_class) continue;
    if (WindowTitleText(window.title) == title) {
      found = window;
      return true;
    }
    ++of_class;
    only = &window;
  }
  if (of_class != 1) return false;
  found = *only;
  return true;
}

}  // namespace tavilo
