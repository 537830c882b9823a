#pragma once

#include <cstdint>
#include <iterator>

#include "input/desktop_input.h"
#include "script/event_lines.h"

namespace tavilo {

// Every mouse button a recording knows: the keywords of its lines (a row of
// kButtonLines, in the same order), its virtual key, the flags of its two
// transitions and its X11 number. The recorder, the player, the desktops and
// `info` all read this table. The order matters: a sample that finds
// several buttons held records the last one, and a line that holds several
// keywords plays them in this order.
struct MouseButton : ButtonLines {
  int virtual_key;
  uint32_t down_flag;
  uint32_t up_flag;
  int x11_button;
};

inline constexpr MouseButton kMouseButtons[] = {
    {kButtonLines[0], VK_LBUTTON, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 1},
    {kButtonLines[1], VK_MBUTTON, MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, 2},
    {kButtonLines[2], VK_RBUTTON, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 3},
    {kButtonLines[3], VK_XBUTTON1, MOUSEEVENTF_X1DOWN, MOUSEEVENTF_X1UP, 8},
    {kButtonLines[4], VK_XBUTTON2, MOUSEEVENTF_X2DOWN, MOUSEEVENTF_X2UP, 9},
};
inline constexpr int kMouseButtonCount = static_cast<int>(std::size(kMouseButtons));
static_assert(std::size(kButtonLines) == std::size(kMouseButtons), "a row for every button");

}  // namespace tavilo
