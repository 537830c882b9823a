#pragma once

#include <chrono>
#include <cstdint>

#include "input/input_activity.h"
#include "recorder/recorder.h"

namespace tavilo {

// When a recording samples. Ticks keep to one grid, a tick every interval
// counted from Start, and every tick of the grid is accounted for: a driver
// that calls late gets the ticks it missed run as still ticks before one
// real sample, so the pauses written add up to the time that passed however
// late the calls come.
//
// When the desktop can tell (InputActivity) that nothing has changed for its
// still time, the clock sleeps: no tick runs until input arrives or a look
// every kLookInterval finds a change. On waking, the ticks before the waking
// are counted as still ticks and ticking resumes at the next tick of the
// same grid, so the lines and pauses are those of uninterrupted ticking.
//
// The clock reads no time of its own: drivers pass the time of each call.
// A driver calls Advance when NextCall() comes and, while Asleep(), also as
// soon as input arrives.
class RecordingClock {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kLookInterval{300};

  // `activity` null: the desktop cannot tell, and the clock never sleeps.
  RecordingClock(Recorder& recorder, InputActivity* activity)
      : recorder_(recorder), activity_(activity) {}

  // Starts the grid at `now`: the first tick is one interval later.
  void Start(Clock::time_point now);
  void Stop() { running_ = false; }
  bool Running() const { return running_; }
  bool Asleep() const { return running_ && asleep_; }

  // Runs what is due at `now`: awake, every tick of the grid up to `now`;
  // asleep, a look at the desktop, which may wake the clock.
  void Advance(Clock::time_point now);
  // When Advance is next due: the next tick awake, the next reading asleep.
  Clock::time_point NextCall() const;

 private:
  // How many ticks of the grid come at or before `time` (or strictly before).
  int64_t TicksUpTo(Clock::time_point time) const;
  int64_t TicksBefore(Clock::time_point time) const;
  void GoToSleepIfStill(Clock::time_point now);

  Recorder& recorder_;
  InputActivity* activity_;
  bool running_ = false;
  bool asleep_ = false;
  Clock::time_point start_{};
  Clock::duration interval_{};
  int64_t ticks_done_ = 0;  // run or counted as still, since Start
  Clock::time_point next_look_{};
};

}  // namespace tavilo
