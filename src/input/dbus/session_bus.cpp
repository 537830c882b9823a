/*
 * Opens the user's bus and supplies the deleters through which Owned lets go of buses and slots.
 */
#include "input/dbus/session_bus.h"

namespace tavilo {

template <>
void Release<sd_bus>::operator()(sd_bus* bus) const {
  sd_bus_close_unref(bus);
}
template <>
void Release<sd_bus_slot>::operator()(sd_bus_slot* slot) const {
  sd_bus_slot_unref(slot);
}

Owned<sd_bus> OpenSessionBus(int& code) {
  sd_bus* opened = nullptr;
  code = sd_bus_open_user(&opened);
  Owned<sd_bus> bus(opened);
  if (code < 0) return Owned<sd_bus>();
  // Set on the bus, so calls without a timeout of their own inherit it.
  sd_bus_set_method_call_timeout(bus.get(), kBusCallLimitMicroseconds);
  return bus;
}

}  // namespace tavilo
