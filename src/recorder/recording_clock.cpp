#include "recorder/recording_clock.h"

namespace tavilo {

void RecordingClock::Start(Clock::time_point now) {
  running_ = true;
  asleep_ = false;
  start_ = now;
  interval_ = std::chrono::milliseconds(recorder_.Options().tick_milliseconds);
  if (interval_ <= Clock::duration::zero()) interval_ = std::chrono::milliseconds(1);
  ticks_done_ = 0;
}

int64_t RecordingClock::TicksUpTo(Clock::time_point time) const {
  if (time < start_) return 0;
  return (time - start_) / interval_;
}

int64_t RecordingClock::TicksBefore(Clock::time_point time) const {
  if (time <= start_) return 0;
  return (time - start_ - Clock::duration(1)) / interval_;
}

RecordingClock::Clock::time_point RecordingClock::NextCall() const {
  if (asleep_) return next_look_;
  return start_ + interval_ * (ticks_done_ + 1);
}

void RecordingClock::Advance(Clock::time_point now) {
  if (!running_) return;
  if (asleep_) {
    if (activity_->Still()) {
      next_look_ = now + kLookInterval;
      return;
    }
    // What changed is sampled at the next tick of the grid; the ticks before
    // the waking would have found nothing new.
    asleep_ = false;
    const int64_t still = TicksBefore(now) - ticks_done_;
    if (still > 0) {
      recorder_.StillTicks(still);
      ticks_done_ += still;
    }
    return;
  }
  const int64_t due = TicksUpTo(now) - ticks_done_;
  if (due <= 0) return;
  // A late call: the missed ticks pass as still ones and the one sample
  // takes what changed meanwhile, at the last tick due.
  if (due > 1) recorder_.StillTicks(due - 1);
  ticks_done_ += due;
  const bool go_on = recorder_.Tick();
  if (!go_on) running_ = false;
  if (!running_) return;  // stopped by the stop key or by a report
  GoToSleepIfStill(now);
}

void RecordingClock::GoToSleepIfStill(Clock::time_point now) {
  if (activity_ == nullptr || !activity_->Still()) return;
  asleep_ = true;
  next_look_ = now + kLookInterval;
}

}  // namespace tavilo
