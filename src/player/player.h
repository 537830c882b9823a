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
      : event_list_(event_list), input_(input), host_(host) {}

  void Button2Click();

  bool StopRequested() const { return stop_requested_; }

  static constexpr uint32_t kCycleGapMilliseconds = 5000;

 private:
  enum class PassEnd { Finished, AnotherPass };

  PassEnd RunPass();
  // F6 stop: caption, restore, and no further pass.
  void StopOnF6();
  void SleepForPauseLine(std::string_view line);
  // The gap after a pass that played no line, sliced so that the window
  // stays responsive and the run can be stopped.
  PassEnd WaitEmptyCycleGap();

  const std::unique_ptr<EventList>& event_list_;
  DesktopInput& input_;
  WindowHost& host_;
  bool stop_requested_ = false;
};

}  // namespace tavilo
