#pragma once

#include <array>
#include <memory>

#include "input/desktop_input.h"
#include "input/desktop_screen.h"
#include "input/input_events.h"
#include "input/input_motion.h"
#include "input/sleep_schedule.h"
#include "input/win32/win32_desktop_windows.h"

namespace tavilo {

class LowLevelHooks;
class RawMouse;

// The desktop operations as Windows provides them.
class Win32DesktopInput : public DesktopInput,
                          public DesktopSensing,
                          public DesktopScreen,
                          public InputEvents,
                          public InputMotion {
 public:
  // `console`: a console program, whose thread has no window input state:
  // key states come from the asynchronous state, and the presses are
  // counted here (a press between two reads still counts).
  explicit Win32DesktopInput(bool console = false);
  ~Win32DesktopInput() override;

  bool GetCursorPos(CursorPoint& point) override;
  PressState ButtonState(int button) override;
  PressState KeyState(const KeyName& key) override;
  void SetCursorPos(int32_t x, int32_t y) override;
  bool MoveBy(int32_t dx, int32_t dy) override;
  void InjectButton(int button, bool down) override;
  void Sleep(uint64_t milliseconds) override;
  // Keys by virtual key with their scan code, through SendInput.
  bool KeyEvent(std::string_view name, bool down) override;
  void Wheel(bool horizontal, int32_t notches) override;
  bool GetScreenSize(int32_t& width, int32_t& height) override;

  // InputEvents, from low-level hooks.
  void FollowEvents(bool keys, bool wheel) override;
  void TakeEvents(std::vector<InputEvent>& events) override;
  InputEvents* Events() override { return this; }
  // InputMotion, from raw input (RawMouse), taken from the first
  // FollowMotion on.
  void FollowMotion() override;
  TakenMotion TakeMotion() override;
  InputMotion* Motion() override { return this; }
  DesktopSensing* Sensing() override { return this; }
  DesktopWindows* Windows() override { return &windows_; }
  // The primary screen's pixels, copied from the screen's device context
  // (GDI), in physical pixels as the places are.
  DesktopScreen* Screen() override { return this; }
  bool Read(int32_t x, int32_t y, int32_t width, int32_t height, RgbImage& pixels) override;

 private:
  bool console_;
  PressState StateOf(int virtual_key);
  std::array<uint32_t, 256> presses_{};
  std::array<bool, 256> was_down_{};
  SleepSchedule sleep_schedule_;
  std::unique_ptr<LowLevelHooks> hooks_;
  std::unique_ptr<RawMouse> raw_mouse_;
  Win32DesktopWindows windows_;
};

}  // namespace tavilo
