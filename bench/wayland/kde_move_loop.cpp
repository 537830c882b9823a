// The most one client sends to KWin the way Tavilo does: N absolute moves
// through KWin's fake input, written back to back and flushed only when the
// client library's buffer is nearly full, then a round trip. Prints the
// milliseconds from the first move to the round trip's end. KWin offers the
// fake input only to a program a desktop file grants it.
#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fake-input-client-protocol.h"

namespace {

org_kde_kwin_fake_input* fake_input = nullptr;

void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) {
    fake_input = static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(
        registry, name, &org_kde_kwin_fake_input_interface, std::min(version, 4u)));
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
  if (fake_input == nullptr) return 1;
  org_kde_kwin_fake_input_authenticate(fake_input, "move loop", "a benchmark");
  wl_display_roundtrip(display);
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < moves; ++i) {
    org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_int(i % 1000 + 10),
                                                    wl_fixed_from_int(i % 700 + 10));
    if (i % 100 == 99) Flush(display);
  }
  Flush(display);
  wl_display_roundtrip(display);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.1f\n", ms);
  org_kde_kwin_fake_input_destroy(fake_input);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
