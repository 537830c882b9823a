#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "input/owned.h"

namespace tavilo {

// What the desktops' bus clients (mutter's sessions, Tavilo's GNOME Shell
// extension, KWin's interfaces) share: a bus is closed without a flush,
// which would wait for a bus that says nothing; a slot is let go of
// (session_bus.cpp).
template <>
void Release<sd_bus>::operator()(sd_bus* bus) const;
template <>
void Release<sd_bus_slot>::operator()(sd_bus_slot* slot) const;

// How long a call on the session bus waits for its answer: a service that
// says nothing must not hold a run up.
inline constexpr uint64_t kBusCallLimitMicroseconds = 5'000'000;
// Opens the user's session bus, each call on it waiting kBusCallLimit at
// most; null, with a negative errno in `code`, when it cannot.
Owned<sd_bus> OpenSessionBus(int& code);

// An sd-bus error that frees itself.
struct BusError {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  ~BusError() { sd_bus_error_free(&error); }
  BusError() = default;
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;
  std::string Text(int code) const {
    if (error.message != nullptr) return error.message;
    return std::strerror(code < 0 ? -code : code);
  }
};

// A message that frees itself.
struct Message {
  sd_bus_message* message = nullptr;
  ~Message() { sd_bus_message_unref(message); }
  Message() = default;
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;
};

}  // namespace tavilo
