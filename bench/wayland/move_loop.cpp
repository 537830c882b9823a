// The most one client sends to a wlroots compositor the way Tavilo does: N
// absolute moves through a virtual pointer, each with its frame, written
// back to back and flushed only when the client library's buffer is nearly
// full (it holds about a hundred), then a round trip. Prints the milliseconds
// from the first move to the round trip's end.
#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "virtual-pointer-client-protocol.h"

namespace {

wl_seat* seat = nullptr;
zwlr_virtual_pointer_manager_v1* manager = nullptr;

void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && seat == nullptr) {
    seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

void Flush(wl_display* display) {
  while (wl_display_flush(display) < 0 && errno == EAGAIN) {
    pollfd writable = {wl_display_get_fd(display), POLLOUT, 0};
    poll(&writable, 1, 100);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long moves = argc > 1 ? std::atol(argv[1]) : 100000;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return 1;
  static const wl_registry_listener listener = {OnGlobal, OnGlobalRemove};
  wl_registry_add_listener(wl_display_get_registry(display), &listener, nullptr);
  wl_display_roundtrip(display);
  if (seat == nullptr || manager == nullptr) return 1;
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
  wl_display_roundtrip(display);
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < moves; ++i) {
    zwlr_virtual_pointer_v1_motion_absolute(pointer, static_cast<uint32_t>(i), i % 1000 + 10,
                                            i % 700 + 10, 1280, 1024);
    zwlr_virtual_pointer_v1_frame(pointer);
    if (i % 100 == 99) Flush(display);
  }
  Flush(display);
  wl_display_roundtrip(display);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.1f\n", ms);
  zwlr_virtual_pointer_v1_destroy(pointer);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
