#pragma once

// Headless GNOME compositors of the tests' own (HeadlessSession), each on a
// session bus of its own, with PipeWire for its screen casts.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/desktop_driver.h"
#include "wayland/bus_session.h"

namespace tavilo {

// GNOME's sessions: their socket is wayland-0, their desktop GNOME.
class GnomeBusSession : public BusSession {
 protected:
  GnomeBusSession() : BusSession("wayland-0", "XDG_CURRENT_DESKTOP=GNOME") {}
};

// mutter alone, as GNOME's compositor without its shell.
class GnomeSession : public GnomeBusSession {
 public:
  // Starts mutter with one 1280x1024 monitor; PipeWire too, unless
  // `pipewire` is false.
  explicit GnomeSession(bool pipewire = true) {
    Start("dbus-run-session -- sh " + folder_ + "/session.sh",
          (pipewire ? Started("pipewire", "pipewire") : "") +
              Started("mutter --headless --wayland --no-x11 --virtual-monitor 1280x1024", "mutter"),
          pipewire ? std::vector<std::string>{"mutter", "pipewire"}
                   : std::vector<std::string>{"mutter"},
          "org.gnome.Mutter.RemoteDesktop", 10000);
  }
};

}  // namespace tavilo
