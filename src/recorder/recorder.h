#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/window_host.h"
#include "input/desktop_input.h"
#include "script/event_list.h"

namespace tavilo {

// State carried from tick to tick and from one recording to the next; nothing
// resets it while the program runs.
struct RecorderState {
  std::string CurrentPosition;
  std::string PreviousPosition;
  int32_t ButtonState = 0;
  int32_t PreviousButtonState = 0;
  int32_t PauseTime = 0;
};

// Turns the polled mouse into event lines: Record starts Timer1, every tick
// samples the pointer and the three buttons, F9 stops it.
class Recorder {
 public:
  // `event_list` is the window's list slot; the recorder does nothing once the
  // window has released the list.
  Recorder(const std::unique_ptr<EventList>& event_list, DesktopInput& input, WindowHost& host)
      : event_list_(event_list), input_(input), host_(host) {}

  void Button1Click();
  void Timer1Timer();
  // `count` ticks that found nothing new (F9 up, the pointer where it was,
  // no new press), run at once: each adds one interval to PauseTime.
  void StillTicks(int count);

  // Drags are recorded only when asked for (the command line's --drags): a
  // press is written as its click line, which becomes a press line in place
  // once the pointer gets kDragDistance pixels away from it in X or in Y
  // while the button is held; the release then writes a pause line and a
  // release line at the release position.
  void SetRecordDrags(bool record_drags) { record_drags_ = record_drags; }
  static constexpr int32_t kDragDistance = 4;

  const RecorderState& State() const { return state_; }

 private:
  // Appends a pause line for the time waited since the last written line.
  void WritePauseLine();
  // Copies the last two lines of the list to the recording log.
  void LogLastTwoLines();
  // Follows the last press while drags are recorded; true when it wrote a
  // pause line.
  bool FollowPress(const CursorPoint& point, const bool (&held)[3]);

  // The last press written while drags are recorded.
  struct Press {
    bool active = false;
    int button = 0;  // 0 left, 1 middle, 2 right
    CursorPoint point;
    int line = 0;  // of its click line
    bool dragging = false;
  };

  const std::unique_ptr<EventList>& event_list_;
  DesktopInput& input_;
  WindowHost& host_;
  RecorderState state_;
  bool record_drags_ = false;
  Press press_;
};

}  // namespace tavilo
