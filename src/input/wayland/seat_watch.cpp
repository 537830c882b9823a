#include "input/wayland/seat_watch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "input/wayland/wayland_wait.h"

namespace tavilo {
namespace {

// How long the compositor is given to answer when the watch starts.
constexpr auto kSilenceLimit = std::chrono::seconds(5);

void OnCapabilities(void* data, wl_seat*, uint32_t capabilities) {
  static_cast<SeatWatch*>(data)->SetCapabilities(capabilities);
}
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {OnCapabilities, OnSeatName};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  auto* watch = static_cast<SeatWatch*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) != 0) return;
  auto* seat = static_cast<wl_seat*>(
      wl_registry_bind(registry, name, &wl_seat_interface, std::min<uint32_t>(version, 2)));
  wl_seat_add_listener(seat, &kSeatListener, watch);
  watch->SetSeat(seat);
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

bool AwaitSeatDevices(wl_display* display, const uint32_t& capabilities) {
  const WaylandWait wait = WaitOnWaylandFor(
      display, std::chrono::steady_clock::now() + kSeatDevicesTime,
      [&] { return (capabilities & kSeatPointerAndKeyboard) == kSeatPointerAndKeyboard; });
  if (wait == WaylandWait::Lost) return false;
  std::this_thread::sleep_for(kNewDeviceTime);
  return true;
}

SeatWatch::SeatWatch() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (name == nullptr || *name == '\0') return;
  display_.reset(wl_display_connect(nullptr));
  if (display_ == nullptr) return;
  registry_.reset(wl_display_get_registry(display_.get()));
  wl_registry_add_listener(registry_.get(), &kRegistryListener, this);
  // The seat, then its capabilities; a compositor that says nothing is
  // not waited for long.
  for (int round = 0; round < 2; ++round) {
    if (RoundtripWithin(display_.get(), kSilenceLimit) == WaylandWait::Done) continue;
    seat_.reset();
    registry_.reset();
    display_.reset();
    return;
  }
  before_ = capabilities_;
}

bool SeatWatch::HadDevices() const {
  return display_ != nullptr && seat_ != nullptr &&
         (before_ & kSeatPointerAndKeyboard) == kSeatPointerAndKeyboard;
}

void SeatWatch::WaitForDevices() {
  if (display_ == nullptr || seat_ == nullptr) {
    std::this_thread::sleep_for(kNewDeviceTime);
    return;
  }
  AwaitSeatDevices(display_.get(), capabilities_);
}

bool SeatWatch::WaitUntil(std::chrono::steady_clock::time_point until) {
  if (display_ == nullptr) {
    std::this_thread::sleep_until(until);
    return true;
  }
  return WaitOnWayland(display_.get(), until) != WaylandWait::Lost;
}

}  // namespace tavilo
