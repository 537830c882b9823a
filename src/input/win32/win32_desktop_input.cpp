#include "input/win32/win32_desktop_input.h"

#include <windows.h>
#include <mmsystem.h>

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

// Sleeps keep to a schedule (see SleepSchedule), so the time that playing a
// line and pumping messages takes between two pauses is not added to them.
// At the default timer resolution (about 15.6 ms) a Sleep(10) for a
// "PAUSE:0" line would last 15.6 ms and a recording would play half as slow
// again; 1 ms resolution while sleeping keeps the pauses as long as asked.
void Win32DesktopInput::Sleep(uint32_t milliseconds) {
  const auto now = SleepSchedule::Clock::now();
  const auto end = sleep_schedule_.End(now, milliseconds);
  if (end <= now) return;
  const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
  ::timeBeginPeriod(1);
  ::Sleep(static_cast<DWORD>(wait.count()));
  ::timeEndPeriod(1);
}

}  // namespace tavilo
