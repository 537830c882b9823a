#include "input/win32/win32_desktop_input.h"

#include <windows.h>

namespace tavilo {

bool Win32DesktopInput::GetCursorPos(CursorPoint& point) {
  POINT position{point.x, point.y};
  const bool ok = ::GetCursorPos(&position) != FALSE;
  if (ok) point = {position.x, position.y};
  return ok;
}

int16_t Win32DesktopInput::GetKeyState(int virtual_key) {
  return ::GetKeyState(virtual_key);
}

void Win32DesktopInput::SetCursorPos(int32_t x, int32_t y) {
  ::SetCursorPos(x, y);
}

void Win32DesktopInput::mouse_event(uint32_t flags) {
  ::mouse_event(flags, 0, 0, 0, 0);
}

void Win32DesktopInput::Sleep(uint32_t milliseconds) {
  ::Sleep(milliseconds);
}

}  // namespace tavilo
