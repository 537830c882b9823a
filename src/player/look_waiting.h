#pragma once

#include <cstdint>

#include "input/desktop_input.h"
#include "input/desktop_windows.h"
#include "player/play_event_line.h"
#include "player/playback_report.h"
#include "player/wait_deadline.h"
#include "script/event_line.h"

namespace tavilo {

// The LOOK lines of a run: what the screen showed around a press, found
// again before the press plays, which then moves by where it was found.
class LookWaiting {
 public:
  // How often a look that the screen does not show yet is looked for.
  static constexpr uint32_t kAgainMilliseconds = 50;

  LookWaiting(DesktopInput& input, PlaybackReport& report, SlicedWait& wait)
      : input_(input), report_(report), wait_(wait) {}

  // Where a look was searched for and how long, as PlayOptions says.
  struct Search {
    PlaceShift shift;                       // of the followed window, which the look moves with
    const DesktopWindow* window = nullptr;  // the followed one, searched within
    int32_t radius = 0;
    double timeout_seconds = 0;
  };
  // Finds `look` on the screen, at its place or within the radius around
  // it, again and again up to the timeout; throws when the screen does not
  // show it in time, false on a stop while waiting. Where the desktop cannot
  // read the screen, says so once in the run and plays on.
  bool Await(const LookStep& look, const Search& search);
  // How far the next press moves (where its look was found less where it
  // was recorded), once: the press takes it.
  PlaceShift TakeShift() {
    const PlaceShift shift = shift_;
    shift_ = {};
    return shift;
  }
  // A pass begins with no look found.
  void Forget() { shift_ = {}; }

 private:
  DesktopInput& input_;
  PlaybackReport& report_;
  SlicedWait& wait_;
  PlaceShift shift_;
  bool not_awaited_said_ = false;
};

}  // namespace tavilo
