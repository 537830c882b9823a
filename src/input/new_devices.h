#pragma once

#include <chrono>

namespace tavilo {

// How long the clients of a Wayland seat are given to take a pointer or a
// keyboard that the seat gains with Tavilo's own (a seat with no device of
// its own, as a headless one): a client learns of the device only then, and
// until it has asked for it, what is sent to it is lost. A seat that had
// both already costs no wait.
inline constexpr auto kNewDeviceTime = std::chrono::milliseconds(150);

}  // namespace tavilo
