#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "input/owned.h"
#include "input/wayland/wayland_wait.h"

struct wl_display;
struct wl_registry;
struct wl_seat;

namespace tavilo {

// A connection sends what is still queued (the releases of what a run held)
// before it goes.
template <>
void Release<wl_display>::operator()(wl_display* display) const;
template <>
void Release<wl_registry>::operator()(wl_registry* registry) const;
template <>
void Release<wl_seat>::operator()(wl_seat* seat) const;

// How long a compositor that takes the connection is given to answer while
// it is looked for or opened: one that says nothing must not hold up the
// desktops after it, nor the command.
inline constexpr auto kWaylandSilenceLimit = std::chrono::seconds(5);

// Connects to WAYLAND_DISPLAY. Throws TaviloError (ErrorKind::Desktop)
// saying why it cannot: the variables a session sets, or nothing answering.
Owned<wl_display> ConnectWayland();
// Connects when WAYLAND_DISPLAY leads somewhere; null, quietly, when it
// does not (what a desktop's probe asks).
Owned<wl_display> TryConnectWayland();
// What a compositor that did not answer is said to have done.
std::string WaylandUnanswered(WaylandWait wait);
// The compositor of WAYLAND_DISPLAY, as errors name it.
std::string WaylandCompositorName();
// Sends what is queued, waiting while the compositor cannot take it; false
// when it went away.
bool FlushWayland(wl_display* display);
// An event's time, in milliseconds.
uint32_t WaylandNow();

}  // namespace tavilo
