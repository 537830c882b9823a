#pragma once

#include <cstdint>
#include <string_view>

namespace tavilo {

// Virtual-key codes and button-transition flags the recorder and the player
// use. windows.h defines the same names as macros with the same values; where
// it came first, its macros stand in for these.
#ifndef VK_LBUTTON
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_XBUTTON1 = 0x05;
constexpr int VK_XBUTTON2 = 0x06;
constexpr int VK_F6 = 0x75;
constexpr int VK_F9 = 0x78;
#endif
#ifndef MOUSEEVENTF_LEFTDOWN
constexpr uint32_t MOUSEEVENTF_LEFTDOWN = 0x0002;
constexpr uint32_t MOUSEEVENTF_LEFTUP = 0x0004;
constexpr uint32_t MOUSEEVENTF_RIGHTDOWN = 0x0008;
constexpr uint32_t MOUSEEVENTF_RIGHTUP = 0x0010;
constexpr uint32_t MOUSEEVENTF_MIDDLEDOWN = 0x0020;
constexpr uint32_t MOUSEEVENTF_MIDDLEUP = 0x0040;
#endif
// The side buttons: Windows' XDOWN and XUP flags with the button (XBUTTON1
// or XBUTTON2, the event's mouse data) in the high word, so that each
// transition of each button is one value.
constexpr uint32_t MOUSEEVENTF_X1DOWN = 0x00010080;
constexpr uint32_t MOUSEEVENTF_X1UP = 0x00010100;
constexpr uint32_t MOUSEEVENTF_X2DOWN = 0x00020080;
constexpr uint32_t MOUSEEVENTF_X2UP = 0x00020100;

struct CursorPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// A key or button is held while its key-state value is negative.
inline bool IsHeld(int16_t key_state) {
  return key_state < 0;
}

// The desktop operations the recorder and the player rely on.
class DesktopInput {
 public:
  virtual ~DesktopInput() = default;

  // Fills `point` with the pointer's screen position; on failure it leaves
  // `point` as it was.
  virtual bool GetCursorPos(CursorPoint& point) = 0;

  // Signed 16-bit key state: the sign bit is set while the key is held, the
  // low bit flips on every press (held: -127/-128, released: 1/0).
  virtual int16_t GetKeyState(int virtual_key) = 0;

  virtual void SetCursorPos(int32_t x, int32_t y) = 0;

  // Injects one button transition (one MOUSEEVENTF_ flag) at the pointer.
  virtual void mouse_event(uint32_t flags) = 0;

  virtual void Sleep(uint32_t milliseconds) = 0;

  // Presses (`down`) or releases the key that `name` names (see
  // key_names.h). Returns false, and injects nothing, when this desktop
  // knows no such key.
  virtual bool KeyEvent(std::string_view name, bool down) = 0;

  // Turns a wheel by `notches` at the pointer: the vertical one (> 0 towards
  // the user, scrolling down) or the horizontal one (> 0 to the right).
  virtual void Wheel(bool horizontal, int32_t notches) = 0;

  // The screen's size in pixels, when the desktop can tell.
  virtual bool GetScreenSize(int32_t& /*width*/, int32_t& /*height*/) { return false; }
};

}  // namespace tavilo
