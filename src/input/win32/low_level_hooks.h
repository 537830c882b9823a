#pragma once

#include <windows.h>

#include <mutex>
#include <thread>
#include <vector>

#include "input/held_set.h"
#include "input/input_events.h"

namespace tavilo {

// The keys, the wheels and the side buttons as they happen, from low-level
// hooks (WH_KEYBOARD_LL, WH_MOUSE_LL) on a thread of their own that pumps
// its messages, as such hooks need. One instance at a time.
class LowLevelHooks {
 public:
  LowLevelHooks(bool keys, bool wheel);
  ~LowLevelHooks();
  LowLevelHooks(const LowLevelHooks&) = delete;
  LowLevelHooks& operator=(const LowLevelHooks&) = delete;

  // Moves what happened since the last call to the end of `events`.
  void Take(std::vector<InputEvent>& events);

 private:
  static LRESULT CALLBACK OnKeyboard(int code, WPARAM message, LPARAM data);
  static LRESULT CALLBACK OnMouse(int code, WPARAM message, LPARAM data);
  void Note(InputEvent event);

  bool keys_;
  bool wheel_;
  std::mutex mutex_;
  std::vector<InputEvent> events_;
  HeldSet<DWORD> keys_down_;  // virtual keys, so a repeat is told apart
  DWORD thread_id_ = 0;
  std::thread thread_;
};

}  // namespace tavilo
