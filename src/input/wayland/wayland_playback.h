#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "input/flush_batch.h"
#include "input/owned.h"
#include "input/sleep_schedule.h"
#include "input/wayland/wayland_connection.h"
#include "input/wayland/wayland_outputs.h"

namespace tavilo {

// What a Wayland desktop plays through, whatever protocol it plays with
// (wlroots' virtual devices, KWin's fake input): the connection to
// WAYLAND_DISPLAY and the outputs' places, events sent in small batches and
// before every wait, waits that watch the compositor, and the last words
// when it goes away. Its desktop holds it first, so that the connection
// outlives every other proxy.
class WaylandPlayback {
 public:
  // Connects; throws TaviloError (ErrorKind::Desktop) saying why it cannot.
  WaylandPlayback() : display_(ConnectWayland()) {}

  wl_display* Display() const { return display_.get(); }
  WaylandOutputs& Outputs() { return outputs_; }

  // Two round trips, each within kWaylandSilenceLimit: the globals, then
  // what was bound at them (the outputs' places). Throws when the
  // compositor does not answer.
  void AwaitGlobals();
  // Notes an event queued, and sends the queue when it has grown.
  void Sent() {
    if (batch_.Queued()) Flush();
  }
  // Sends what is queued; a compositor that went away says its last words.
  void Flush();
  void Roundtrip();
  [[noreturn]] void Lost();
  // Waits `milliseconds` on the schedule of a run's pauses, watching the
  // compositor: one that goes away ends the wait at once.
  void Sleep(uint64_t milliseconds);
  // The right and bottom edges of the layout; false while no output has
  // told its place.
  bool GetScreenSize(int32_t& width, int32_t& height) const;
  void WhenLost(std::function<void(const std::string& why)> last_words) {
    last_words_ = std::move(last_words);
  }

 private:
  Owned<wl_display> display_;
  WaylandOutputs outputs_;  // let go of before the connection
  FlushBatch batch_;
  SleepSchedule sleep_schedule_;
  std::function<void(const std::string& why)> last_words_;
};

}  // namespace tavilo
