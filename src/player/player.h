#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "host/window_host.h"
#include "input/desktop_input.h"
#include "script/event_list.h"

namespace tavilo {

// The Play command: walks the event list inside the handler, letting the
// window process its messages once per line, and stops on F6.
class Player {
 public:
  // `event_list` is the window's list slot; when the window is closed during
  // a run it is emptied, and the run ends at its next message pump.
  Player(const std::unique_ptr<EventList>& event_list, DesktopInput& input, WindowHost& host)
      : event_list_(event_list), input_(input), host_(host), buttons_(input) {}

  // However the run ends (the last line, F6, a failure, the window closing),
  // it leaves no button down that a press line put down.
  void Button2Click();

  bool StopRequested() const { return stop_requested_; }

  static constexpr uint32_t kCycleGapMilliseconds = 5000;

 private:
  enum class PassEnd { Finished, AnotherPass };

  PassEnd RunPass();
  // F6 stop: caption, restore, and no further pass.
  void StopOnF6();
  // The gap after a pass that played no line, sliced so that the window
  // stays responsive and the run can be stopped.
  PassEnd WaitEmptyCycleGap();

  // The desktop as the lines play it, noting which buttons are down.
  class ButtonTracker : public DesktopInput {
   public:
    explicit ButtonTracker(DesktopInput& input) : input_(input) {}
    bool GetCursorPos(CursorPoint& point) override { return input_.GetCursorPos(point); }
    int16_t GetKeyState(int virtual_key) override { return input_.GetKeyState(virtual_key); }
    void SetCursorPos(int32_t x, int32_t y) override { input_.SetCursorPos(x, y); }
    void mouse_event(uint32_t flags) override;
    void Sleep(uint32_t milliseconds) override { input_.Sleep(milliseconds); }
    // Injects the up of every button still down.
    void ReleaseAll();

   private:
    DesktopInput& input_;
    uint32_t down_ = 0;  // the MOUSEEVENTF_ down flags of the buttons down
  };

  const std::unique_ptr<EventList>& event_list_;
  DesktopInput& input_;
  WindowHost& host_;
  ButtonTracker buttons_;
  bool stop_requested_ = false;
};

}  // namespace tavilo
