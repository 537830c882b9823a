#pragma once

#include <wayland-client.h>

#include <chrono>
#include <cstdint>

#include "input/owned.h"
#include "input/wayland/wayland_connection.h"

namespace tavilo {

// How long the clients of a Wayland seat are given to take a pointer or a
// keyboard that the seat gains with Tavilo's own (a seat with no device of
// its own, as a headless one): a client learns of the device only then, and
// until it has asked for it, what is sent to it is lost. A seat that had
// both already costs no wait.
inline constexpr auto kNewDeviceTime = std::chrono::milliseconds(150);
// How long the compositor is given to add Tavilo's devices to the seat.
inline constexpr auto kSeatDevicesTime = std::chrono::seconds(3);
// A seat's pointer and keyboard together.
inline constexpr uint32_t kSeatPointerAndKeyboard =
    WL_SEAT_CAPABILITY_POINTER | WL_SEAT_CAPABILITY_KEYBOARD;

// Once a desktop's own devices are on their way to a seat that lacked them:
// waits on `display` until the seat's `capabilities` (which its listener
// keeps) hold a pointer and a keyboard (kSeatDevicesTime at most), then
// gives its clients kNewDeviceTime to take them. Both Wayland desktops wait
// so. False when the compositor went away.
bool AwaitSeatDevices(wl_display* display, const uint32_t& capabilities);

// The Wayland seat's devices, watched as one of its clients on a connection
// of its own: mutter adds a remote-desktop session's pointer and keyboard to
// the seat when the session starts, and a seat that had none tells its
// clients only then. Without WAYLAND_DISPLAY, or where the compositor cannot
// be reached, it cannot tell, and takes the seat for one that had no device.
class SeatWatch {
 public:
  // Connects, and notes which devices the seat has now.
  SeatWatch();

  // Whether the seat had a pointer and a keyboard before the session: its
  // clients have theirs already, and the session's devices join unseen.
  bool HadDevices() const;
  // Once the session's devices are on their way: AwaitSeatDevices.
  void WaitForDevices();
  // Waits until `until` while watching the compositor; false as soon as it
  // goes away. Without a connection it only waits.
  bool WaitUntil(std::chrono::steady_clock::time_point until);

  // The seat listener reaches it.
  void SetCapabilities(uint32_t capabilities) { capabilities_ = capabilities; }
  void SetSeat(wl_seat* seat) { seat_.reset(seat); }

 private:
  Owned<wl_display> display_;
  Owned<wl_registry> registry_;
  Owned<wl_seat> seat_;
  uint32_t capabilities_ = 0;
  uint32_t before_ = 0;
};

}  // namespace tavilo
