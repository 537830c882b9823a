#include "input/wayland/wayland_connection.h"

#include <wayland-client.h>

namespace tavilo {

template <>
void Release<wl_display>::operator()(wl_display* display) const {
  wl_display_flush(display);
  wl_display_disconnect(display);
}
template <>
void Release<wl_registry>::operator()(wl_registry* registry) const {
  wl_registry_destroy(registry);
}
template <>
void Release<wl_seat>::operator()(wl_seat* seat) const {
  wl_seat_destroy(seat);
}

}  // namespace tavilo
