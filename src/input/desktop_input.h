#pragma once

#include <cstdint>

namespace tavilo {

// Virtual-key codes and button-transition flags the recorder and the player
// use. windows.h defines the same names as macros with the same values; where
// it came first, its macros stand in for these.
#ifndef VK_LBUTTON
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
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

struct CursorPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// A key or button is held while its key-state value is negative.
inline bool IsHeld(int16_t key_state) {
  return key_state < 0;
}

// The five desktop operations the recorder and the player rely on.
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
};

}  // namespace tavilo
