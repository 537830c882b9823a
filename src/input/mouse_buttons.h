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
  // A side button: its lines are found by their leading keyword only, and
  // a recording takes it from the input events (with the wheel), not from
  // the samples.
  bool side;
};

inline constexpr MouseButton kMouseButtons[] = {
    {kLeftClickKeyword, kLeftDownKeyword, kLeftUpKeyword, VK_LBUTTON, MOUSEEVENTF_LEFTDOWN,
     MOUSEEVENTF_LEFTUP, 1, false},
    {kMiddleClickKeyword, kMiddleDownKeyword, kMiddleUpKeyword, VK_MBUTTON, MOUSEEVENTF_MIDDLEDOWN,
     MOUSEEVENTF_MIDDLEUP, 2, false},
    {kRightClickKeyword, kRightDownKeyword, kRightUpKeyword, VK_RBUTTON, MOUSEEVENTF_RIGHTDOWN,
     MOUSEEVENTF_RIGHTUP, 3, false},
    {kX1ClickKeyword, kX1DownKeyword, kX1UpKeyword, VK_XBUTTON1, MOUSEEVENTF_X1DOWN,
     MOUSEEVENTF_X1UP, 8, true},
    {kX2ClickKeyword, kX2DownKeyword, kX2UpKeyword, VK_XBUTTON2, MOUSEEVENTF_X2DOWN,
     MOUSEEVENTF_X2UP, 9, true},
};
inline constexpr int kMouseButtonCount = static_cast<int>(std::size(kMouseButtons));

}  // namespace tavilo
