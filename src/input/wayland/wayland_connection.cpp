#include "input/wayland/wayland_connection.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>

#include "base/tavilo_error.h"

namespace tavilo {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Why the compositor of WAYLAND_DISPLAY cannot be reached before trying, or
// nothing (the client library would print its own complaint).
std::string Unreachable() {
  const std::string display = Variable("WAYLAND_DISPLAY");
  if (display.empty()) return "WAYLAND_DISPLAY is not set (a Wayland session sets it)";
  if (display[0] != '/' && Variable("XDG_RUNTIME_DIR").empty()) {
    return "XDG_RUNTIME_DIR is not set, so WAYLAND_DISPLAY \"" + display + "\" leads nowhere";
  }
  return "";
}

}  // namespace

template <>
void Release<wl_display>::operator()(wl_display* display) const {
  wl_display_flush(display);
  wl_display_disconnect(display);
}
template <>
void Release<wl_registry>::operator()(wl_registry* registry) const {
  wl_registry_destroy(registry);
}
template <>
void Release<wl_seat>::operator()(wl_seat* seat) const {
  wl_seat_destroy(seat);
}

Owned<wl_display> TryConnectWayland() {
  return Owned<wl_display>(Unreachable().empty() ? wl_display_connect(nullptr) : nullptr);
}

Owned<wl_display> ConnectWayland() {
  Owned<wl_display> display = TryConnectWayland();
  if (display != nullptr) return display;
  const std::string why = Unreachable();
  throw TaviloError("cannot reach the Wayland compositor: " +
                        (why.empty() ? "nothing answers at " + WaylandCompositorName() : why),
                    ErrorKind::Desktop);
}

std::string WaylandCompositorName() {
  return "\"" + Variable("WAYLAND_DISPLAY") + "\"";
}

std::string WaylandUnanswered(WaylandWait wait) {
  const std::string at = "the Wayland compositor " + WaylandCompositorName();
  switch (wait) {
    case WaylandWait::TimeUp:
      return at + " did not answer within " + std::to_string(kWaylandSilenceLimit.count()) + " s";
    case WaylandWait::Interrupted:
      return "the wait for " + at + " was interrupted";
    case WaylandWait::Lost:
    case WaylandWait::Done:
      break;
  }
  return at + " went away";
}

bool FlushWayland(wl_display* display) {
  // A compositor busy with what came before takes the rest when it can.
  while (wl_display_flush(display) < 0) {
    if (errno != EAGAIN) return false;
    pollfd writable = {wl_display_get_fd(display), POLLOUT, 0};
    if (::poll(&writable, 1, 100) < 0 && errno != EINTR) return false;
  }
  return wl_display_get_error(display) == 0;
}

uint32_t WaylandNow() {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace tavilo
