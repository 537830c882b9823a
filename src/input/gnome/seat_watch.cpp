#include "input/gnome/seat_watch.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "input/new_devices.h"
#include "input/wayland_wait.h"

namespace tavilo {
namespace {

constexpr uint32_t kBoth = WL_SEAT_CAPABILITY_POINTER | WL_SEAT_CAPABILITY_KEYBOARD;
// How long mutter is given to add the session's devices to the seat.
constexpr auto kDevicesTime = std::chrono::seconds(3);
// How long it is given to answer when the watch starts.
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

SeatWatch::SeatWatch() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (name == nullptr || *name == '\0') return;
  display_ = wl_display_connect(nullptr);
  if (display_ == nullptr) return;
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  // The seat, then its capabilities; a compositor that says nothing is
  // not waited for long.
  for (int round = 0; round < 2; ++round) {
    if (RoundtripWithin(display_, kSilenceLimit) == WaylandWait::Done) continue;
    if (seat_ != nullptr) wl_seat_destroy(seat_);
    seat_ = nullptr;
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
    display_ = nullptr;
    return;
  }
  before_ = capabilities_;
}

SeatWatch::~SeatWatch() {
  if (display_ == nullptr) return;
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

bool SeatWatch::HadDevices() const {
  return display_ != nullptr && seat_ != nullptr && (before_ & kBoth) == kBoth;
}

void SeatWatch::WaitForDevices() {
  const auto give_up = std::chrono::steady_clock::now() + kDevicesTime;
  while (display_ != nullptr && seat_ != nullptr && (capabilities_ & kBoth) != kBoth) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        give_up - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    wl_display_flush(display_);
    pollfd readable = {wl_display_get_fd(display_), POLLIN, 0};
    if (wl_display_prepare_read(display_) != 0) {
      wl_display_dispatch_pending(display_);
      continue;
    }
    if (::poll(&readable, 1, static_cast<int>(left.count())) > 0) {
      if (wl_display_read_events(display_) < 0) break;
    } else {
      wl_display_cancel_read(display_);
    }
    if (wl_display_dispatch_pending(display_) < 0) break;
  }
  std::this_thread::sleep_for(kNewDeviceTime);
}

bool SeatWatch::WaitUntil(std::chrono::steady_clock::time_point until) {
  if (display_ == nullptr) {
    std::this_thread::sleep_until(until);
    return true;
  }
  return WaitOnWayland(display_, until) != WaylandWait::Lost;
}

}  // namespace tavilo
