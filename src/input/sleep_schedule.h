#pragma once

#include <chrono>
#include <cstdint>

namespace tavilo {

// Keeps a run of sleeps on the clock: each sleep ends one interval after the
// previous one was meant to end, so the little time spent between sleeps
// (playing a line, a message pump, a repaint) does not add up over a long
// list of pauses. When more than kCatchUpLimit has passed since the last
// sleep's end (a long stretch of lines without pauses, a message box, a new
// run), the schedule starts afresh from now.
class SleepSchedule {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kCatchUpLimit{20};

  // When a sleep of `milliseconds` asked for at `now` should end.
  Clock::time_point End(Clock::time_point now, uint64_t milliseconds) {
    if (!started_ || now - end_ > kCatchUpLimit) end_ = now;
    started_ = true;
    end_ += std::chrono::milliseconds(milliseconds);
    return end_;
  }

 private:
  bool started_ = false;
  Clock::time_point end_{};
};

}  // namespace tavilo
