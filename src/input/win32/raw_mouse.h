#pragma once

#include <windows.h>

#include <mutex>
#include <thread>

#include "input/input_motion.h"

namespace tavilo {

// The mouse's own motion from raw input (WM_INPUT), as the devices report
// it: registered for the mice (usage page 1, usage 2) with RIDEV_INPUTSINK
// on a message-only window of its own, on a thread of its own that pumps
// its messages, so it hears the mouse whichever program has the focus. A
// device that reports places (MOUSE_MOVE_ABSOLUTE: remote desktops,
// tablets, virtual machines) is noted as such. SetCursorPos makes no raw
// input, so a game's re-centring adds nothing.
class RawMouse {
 public:
  // Throws TaviloError when Windows refuses the registration.
  RawMouse();
  ~RawMouse();
  RawMouse(const RawMouse&) = delete;
  RawMouse& operator=(const RawMouse&) = delete;

  // The motion since the last call.
  TakenMotion Take();

 private:
  static LRESULT CALLBACK OnMessage(HWND window, UINT message, WPARAM w, LPARAM l);
  void Note(HRAWINPUT input);

  std::mutex mutex_;
  TakenMotion motion_;
  HWND window_ = nullptr;
  DWORD thread_id_ = 0;
  std::thread thread_;
};

}  // namespace tavilo
