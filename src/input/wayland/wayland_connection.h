#pragma once

#include "input/owned.h"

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

}  // namespace tavilo
