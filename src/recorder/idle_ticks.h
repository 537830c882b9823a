#pragma once

#include <chrono>

namespace tavilo {

// The ticks of a recording that sleeps while the desktop is still. Ticks
// keep to one grid of Timer1's interval, counted from the last tick that
// ran: while asleep none runs, and on waking the ticks that were skipped are
// counted, to be run as the unchanged ticks they would have been, and the
// next tick is the first on the grid at or after the waking. The lines and
// pauses so are exactly those of uninterrupted ticking.
class IdleTicks {
 public:
  using Clock = std::chrono::steady_clock;

  struct Waking {
    int skipped;                  // grid ticks strictly before the waking
    Clock::time_point next_tick;  // the first grid tick at or after it
  };

  void Sleep(Clock::time_point last_tick, std::chrono::milliseconds interval) {
    last_tick_ = last_tick;
    interval_ = interval;
    sleeping_ = true;
  }
  void Cancel() { sleeping_ = false; }
  bool Sleeping() const { return sleeping_; }

  Waking Wake(Clock::time_point now) {
    sleeping_ = false;
    if (interval_.count() <= 0 || now <= last_tick_) return {0, last_tick_ + interval_};
    // Ticks at last_tick + k * interval for k >= 1; those before `now` were
    // skipped.
    const auto since = now - last_tick_;
    const long long whole = since / interval_;
    const bool on_a_tick = since % interval_ == Clock::duration::zero();
    const long long skipped = on_a_tick ? whole - 1 : whole;
    return {static_cast<int>(skipped), last_tick_ + interval_ * (skipped + 1)};
  }

 private:
  bool sleeping_ = false;
  Clock::time_point last_tick_{};
  Clock::duration interval_{};
};

}  // namespace tavilo
