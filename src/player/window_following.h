#pragma once

#include <cstdint>
#include <string>

#include "input/desktop_input.h"
#include "input/desktop_windows.h"
#include "player/play_event_line.h"
#include "player/playback_report.h"
#include "player/wait_deadline.h"
#include "script/event_line.h"

namespace tavilo {

// The window of a run's last WINDOW line: found (waited for, brought back,
// activated) when the line plays, and checked again before each press, so
// that the places move with it.
class WindowFollowing {
 public:
  // How often the open windows are polled for one that has not opened yet.
  static constexpr uint32_t kPollMilliseconds = 40;
  // How long a window that opened while the run waited is let draw itself.
  static constexpr uint32_t kFreshWindowMilliseconds = 250;
  // How long an activated window is given to become the active one.
  static constexpr uint32_t kActivationMilliseconds = 1000;

  WindowFollowing(DesktopInput& input, PlaybackReport& report, SlicedWait& wait)
      : input_(input), report_(report), wait_(wait) {}

  // A pass begins on the bare desktop.
  void Forget() { following_ = false; }
  bool Following() const { return following_; }
  // The window as last found; only while Following.
  const DesktopWindow& Found() const { return found_; }
  // Where the places move: where the window is now less where it was
  // recorded; none when no window is followed.
  PlaceShift Shift() const;

  // A WINDOW line: finds its window, waiting up to `timeout_seconds`, and
  // from there moves the places by where it is now; throws when none comes,
  // false on a stop while waiting.
  bool Follow(const WindowStep& place, double timeout_seconds);
  // Before a press, wheel or key: the window is still where it was found,
  // else found again (moved: the places move with it; minimised: brought
  // back; gone: awaited as at its WINDOW line). False on a stop.
  bool Check(double timeout_seconds);

 private:
  // Finds the window by its class and title, waiting for it (and bringing
  // it back when minimised) up to the timeout; throws when none comes,
  // false on a stop.
  bool Find(double timeout_seconds);

  DesktopInput& input_;
  PlaybackReport& report_;
  SlicedWait& wait_;
  // Copied from the line: the frontend may change the list while the run
  // waits.
  bool following_ = false;
  std::string window_class_;
  std::string title_;
  int32_t recorded_x_ = 0;
  int32_t recorded_y_ = 0;
  DesktopWindow found_;
};

}  // namespace tavilo
