#pragma once

#include "input/desktop_input.h"
#include "input/sleep_schedule.h"

namespace tavilo {

// The desktop operations as Windows provides them.
class Win32DesktopInput : public DesktopInput {
 public:
  bool GetCursorPos(CursorPoint& point) override;
  int16_t GetKeyState(int virtual_key) override;
  void SetCursorPos(int32_t x, int32_t y) override;
  void mouse_event(uint32_t flags) override;
  void Sleep(uint32_t milliseconds) override;
  // Keys by virtual key with their scan code, through SendInput.
  bool KeyEvent(std::string_view name, bool down) override;
  void Wheel(bool horizontal, int32_t notches) override;

 private:
  SleepSchedule sleep_schedule_;
};

}  // namespace tavilo
