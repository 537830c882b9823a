#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/desktop_windows.h"

namespace tavilo {

inline DesktopWindow Window(uint64_t id, int32_t x, int32_t y, const std::string& window_class,
                            const std::string& title) {
  DesktopWindow window;
  window.id = id;
  window.x = x;
  window.y = y;
  window.width = 200;
  window.height = 100;
  window.window_class = window_class;
  window.title = title;
  return window;
}

// A task made in a window of Gedit titled Doc whose client area was at
// 100:100: a move before it, then a click and a move inside it.
inline const std::vector<std::string> kGeditTask = {
    "MOVE:10:10", "WINDOW:100:100:200:100:Gedit:Doc", "PAUSE:0", "LCLICK:150:150", "MOVE:160:170"};

}  // namespace tavilo
