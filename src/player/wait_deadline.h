#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

namespace tavilo {

// A wait for a window or a look, timed by the real clock and by the waits
// counted, so that a desktop whose sleeps do not really wait (a test's)
// still times out.
class WaitDeadline {
 public:
  explicit WaitDeadline(double seconds)
      : seconds_(std::max(0.0, seconds)),
        milliseconds_(static_cast<uint64_t>(std::llround(seconds_ * 1000))),
        start_(std::chrono::steady_clock::now()) {}
  double Seconds() const { return seconds_; }
  uint64_t Waited() const { return waited_; }
  void Wait(uint64_t milliseconds) { waited_ += milliseconds; }
  bool Passed() const {
    return waited_ >= milliseconds_ ||
           std::chrono::steady_clock::now() - start_ >= std::chrono::milliseconds(milliseconds_);
  }
  double SecondsLeft() const {
    return seconds_ -
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  double seconds_;
  uint64_t milliseconds_;
  std::chrono::steady_clock::time_point start_;
  uint64_t waited_ = 0;
};

// How a wait for a window or a look passes its time: a slice at a time, the
// frontend let in first, so that the run stays responsive and stoppable.
class SlicedWait {
 public:
  // Waits `milliseconds` of real time; false when the run is to stop.
  virtual bool WaitSlice(uint32_t milliseconds) = 0;

 protected:
  ~SlicedWait() = default;
};

}  // namespace tavilo
