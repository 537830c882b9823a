#pragma once

#include <windows.h>

#include <iterator>

#include "base/mouse_buttons.h"

namespace tavilo {

// Windows' virtual key and the mouse_event flags of each row of
// the button ids; a side button's flags carry the button (XBUTTON1 or 2) as
// the event's data.
struct Win32Button {
  int virtual_key;
  DWORD down_flag;
  DWORD up_flag;
  DWORD data;
};
inline constexpr Win32Button kWin32Buttons[] = {
    {VK_LBUTTON, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 0},
    {VK_MBUTTON, MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, 0},
    {VK_RBUTTON, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 0},
    {VK_XBUTTON1, MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP, XBUTTON1},
    {VK_XBUTTON2, MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP, XBUTTON2},
};
static_assert(std::size(kWin32Buttons) == kMouseButtonCount, "a row for every button");

}  // namespace tavilo
