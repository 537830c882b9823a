#include "player/window_match.h"

#include "script/event_lines.h"

namespace tavilo {

// Classes and titles compare as a line writes them.
bool FindRecordedWindow(const std::vector<DesktopWindow>& shown, std::string_view window_class,
                        std::string_view title, DesktopWindow& found) {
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
