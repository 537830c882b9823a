#pragma once

#include <array>
#include <string>

#include "input/desktop_input.h"

typedef struct _XDisplay Display;

namespace tavilo {

// The desktop operations on an X11 server. Reading uses XQueryPointer and
// XQueryKeymap; moving and clicking go through XTest so that XInput2
// listeners see them as real input. Opens its own display connection.
//
// X11 keeps no toggle bit, so the backend counts presses itself from XInput2
// raw events on the master devices: each press of a button, F6 or F9 flips
// the low bit of that key's state, also when press and release both fall
// between two reads.
class X11DesktopInput : public DesktopInput {
 public:
  // `display_name` null means $DISPLAY. Throws TaviloError with a message
  // for the user when there is no display or it lacks XInput 2 or XTest.
  explicit X11DesktopInput(const char* display_name = nullptr);
  ~X11DesktopInput() override;
  X11DesktopInput(const X11DesktopInput&) = delete;
  X11DesktopInput& operator=(const X11DesktopInput&) = delete;

  bool GetCursorPos(CursorPoint& point) override;
  int16_t GetKeyState(int virtual_key) override;
  void SetCursorPos(int32_t x, int32_t y) override;
  void mouse_event(uint32_t flags) override;
  void Sleep(uint32_t milliseconds) override;

 private:
  enum Tracked { kLeft, kMiddle, kRight, kF6, kF9, kTrackedCount };
  static int TrackedIndex(int virtual_key);
  bool IsHeldNow(int tracked);
  // Flips the toggles for every raw press that has arrived.
  void DrainRawEvents();

  Display* display_ = nullptr;
  unsigned long root_ = 0;
  int xi_opcode_ = 0;
  unsigned char f6_keycode_ = 0;
  unsigned char f9_keycode_ = 0;
  std::array<int16_t, kTrackedCount> toggles_{};
};

}  // namespace tavilo
