#pragma once

// Waits on a Wayland connection that end on time, at a signal, or when the
// compositor goes away: what both Wayland desktops wait with, so that a
// compositor that says nothing, or dies, never holds a run up.
#include <errno.h>
#include <poll.h>
#include <time.h>
#include <wayland-client.h>

#include <chrono>

namespace tavilo {

enum class WaylandWait {
  Done,         // what was waited for came
  TimeUp,       // nothing (more) came in time
  Interrupted,  // a signal came (the command line's stop signals)
  Lost,         // the compositor went away
};

// Reads and dispatches what the compositor sends until `until`, or until
// `done()` turns true.
template <typename Done>
WaylandWait WaitOnWaylandFor(wl_display* display, std::chrono::steady_clock::time_point until,
                             Done done) {
  while (!done()) {
    if (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) return WaylandWait::Lost;
      continue;
    }
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display);
      return WaylandWait::Lost;
    }
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      wl_display_cancel_read(display);
      return WaylandWait::TimeUp;
    }
    const timespec timeout{static_cast<time_t>(left.count() / 1000000000),
                           static_cast<long>(left.count() % 1000000000)};
    pollfd readable = {wl_display_get_fd(display), POLLIN, 0};
    const int ready = ::ppoll(&readable, 1, &timeout, nullptr);
    if (ready <= 0) {
      wl_display_cancel_read(display);
      if (ready < 0) return errno == EINTR ? WaylandWait::Interrupted : WaylandWait::Lost;
      continue;
    }
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) {
      return WaylandWait::Lost;
    }
  }
  return WaylandWait::Done;
}

// The same until `until`, or until `*done` (when given) turns true.
inline WaylandWait WaitOnWayland(wl_display* display, std::chrono::steady_clock::time_point until,
                                 const bool* done = nullptr) {
  return WaitOnWaylandFor(display, until, [done] { return done != nullptr && *done; });
}

// A roundtrip that waits at most `limit` for the compositor to answer
// everything sent before it.
inline WaylandWait RoundtripWithin(wl_display* display, std::chrono::milliseconds limit) {
  static const wl_callback_listener listener = {[](void* data, wl_callback* callback, uint32_t) {
    *static_cast<bool*>(data) = true;
    wl_callback_destroy(callback);
  }};
  bool synced = false;
  wl_callback* callback = wl_display_sync(display);
  wl_callback_add_listener(callback, &listener, &synced);
  const WaylandWait wait =
      WaitOnWayland(display, std::chrono::steady_clock::now() + limit, &synced);
  // Unanswered, it goes: an answer that comes later finds no listener.
  if (wait != WaylandWait::Done) wl_callback_destroy(callback);
  return wait;
}

}  // namespace tavilo
