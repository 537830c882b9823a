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

}  // namespace tavilo
