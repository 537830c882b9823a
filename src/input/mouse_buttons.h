#pragma once

#include <cstdint>
#include <iterator>

#include "input/desktop_input.h"
#include "script/event_lines.h"

namespace tavilo {

// Every mouse button a recording knows, one row each: the keywords of its
// lines, its virtual key, the flags of its two transitions and its X11
// number. The recorder, the player, the desktops and `info` all read this
// table, so a new button is one new row. The order matters: a sample that
// finds several buttons held records the last one, and a line that holds
// several keywords plays them in this order.
struct MouseButton {
  const char* click;  // keyword of its click line
  const char* down;   // of its press line (a drag's start)
  const char* up;     // of its release line
  int virtual_key;
  uint32_t down_flag;
  uint32_t up_flag;
  int x11_button;
};

inline constexpr MouseButton kMouseButtons[] = {
    {kLeftClickKeyword, kLeftDownKeyword, kLeftUpKeyword, VK_LBUTTON, MOUSEEVENTF_LEFTDOWN,
     MOUSEEVENTF_LEFTUP, 1},
    {kMiddleClickKeyword, kMiddleDownKeyword, kMiddleUpKeyword, VK_MBUTTON, MOUSEEVENTF_MIDDLEDOWN,
     MOUSEEVENTF_MIDDLEUP, 2},
    {kRightClickKeyword, kRightDownKeyword, kRightUpKeyword, VK_RBUTTON, MOUSEEVENTF_RIGHTDOWN,
     MOUSEEVENTF_RIGHTUP, 3},
};
inline constexpr int kMouseButtonCount = static_cast<int>(std::size(kMouseButtons));

}  // namespace tavilo
