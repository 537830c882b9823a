/*
 * Drives the compositor connection for a run: Roundtrip and Sleep flush the queue first, so events
 * are not left behind while they wait. A connection found dead in Flush, Roundtrip or Sleep ends
 * in Lost, which calls the callback and then throws.
 */
#include "input/wayland/wayland_playback.h"

#include <wayland-client.h>

#include "base/tavilo_error.h"

namespace tavilo {

void WaylandPlayback::AwaitGlobals() {
  for (int round = 0; round < 2; ++round) {
    const WaylandWait wait = RoundtripWithin(display_.get(), kWaylandSilenceLimit);
    if (wait != WaylandWait::Done) {
      throw TaviloError("cannot reach the Wayland compositor: " + WaylandUnanswered(wait),
                        ErrorKind::Desktop);
    }
  }
}

void WaylandPlayback::Lost() {
  const std::string why = "the Wayland compositor went away";
  if (last_words_) last_words_(why);
  throw TaviloError(why, ErrorKind::Desktop);
}

void WaylandPlayback::Flush() {
  batch_.Sent();
  if (!FlushWayland(display_.get())) Lost();
}

void WaylandPlayback::Roundtrip() {
  Flush();
  if (wl_display_roundtrip(display_.get()) < 0) Lost();
}

void WaylandPlayback::Sleep(uint64_t milliseconds) {
  Flush();
  const auto until = sleep_schedule_.End(std::chrono::steady_clock::now(), milliseconds);
  if (WaitOnWayland(display_.get(), until) == WaylandWait::Lost) Lost();
}

bool WaylandPlayback::GetScreenSize(int32_t& width, int32_t& height) const {
  const WaylandOutputs::Extent layout = outputs_.Layout();
  if (layout.Empty()) return false;
  // Edges rather than sizes: a layout that starts at x 100 and is 1920 wide gives 2020.
  width = layout.x + layout.width;
  height = layout.y + layout.height;
  return true;
}

}  // namespace tavilo
