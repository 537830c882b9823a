#pragma once

#include <chrono>
#include <cstdint>

struct wl_display;
struct wl_registry;
struct wl_seat;

namespace tavilo {

// The Wayland seat's devices, watched as one of its clients: mutter adds a
// remote-desktop session's pointer and keyboard to the seat when the
// session starts, and a seat that had none tells its clients only then.
// Without WAYLAND_DISPLAY, or where the compositor cannot be reached, it
// cannot tell, and takes the seat for one that had no device.
class SeatWatch {
 public:
  // Connects, and notes which devices the seat has now.
  SeatWatch();
  ~SeatWatch();
  SeatWatch(const SeatWatch&) = delete;
  SeatWatch& operator=(const SeatWatch&) = delete;

  // Whether the seat had a pointer and a keyboard before the session: its
  // clients have theirs already, and the session's devices join unseen.
  bool HadDevices() const;
  // Once the session's devices are on their way: waits until the seat has a
  // pointer and a keyboard (a few seconds at most), then gives its clients
  // the time to take them (kNewDeviceTime).
  void WaitForDevices();
  // Waits until `until` while watching the compositor; false as soon as it
  // goes away. Without a connection it only waits.
  bool WaitUntil(std::chrono::steady_clock::time_point until);

  // The seat listener reaches it.
  void SetCapabilities(uint32_t capabilities) { capabilities_ = capabilities; }
  void SetSeat(wl_seat* seat) { seat_ = seat; }

 private:
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  uint32_t capabilities_ = 0;
  uint32_t before_ = 0;
};

}  // namespace tavilo
