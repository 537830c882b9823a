#pragma once

// A headless GNOME compositor (mutter) of the tests' own, on a session bus
// of its own, with PipeWire for its screen casts (HeadlessSession).
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/desktop_driver.h"
#include "wayland/headless_session.h"

namespace tavilo {

class GnomeSession : public HeadlessSession {
 public:
  // Starts mutter with one 1280x1024 monitor; PipeWire too, unless
  // `pipewire` is false.
  explicit GnomeSession(bool pipewire = true) {
    const std::string bus = folder_ + "/bus";
    std::ofstream(folder_ + "/gnome.sh")
        << "echo \"$DBUS_SESSION_BUS_ADDRESS\" > " << bus << "\n"
        << (pipewire ? "pipewire & echo $! > " + folder_ + "/pipewire.pid\n" : "")
        << "mutter --headless --wayland --no-x11 --virtual-monitor 1280x1024 &\n"
        << "echo $! > " << folder_ << "/mutter.pid\nwait\n";
    // The session bus lives as long as mutter does.
    runner_ = Background("dbus-run-session -- sh " + folder_ + "/gnome.sh", folder_ + "/gnome.log");
    if (pipewire) pipewire_ = Adopt(folder_ + "/pipewire.pid");
    mutter_ = Adopt(folder_ + "/mutter.pid");
    WaitFor([&] {
      std::ifstream(bus) >> bus_;
      return !bus_.empty();
    });
    ready_ = WaitFor([this] { return std::filesystem::exists(runtime_ + "/wayland-0"); }) &&
             WaitFor([this] {
               return Run("dbus-send --session --print-reply --dest=org.freedesktop.DBus "
                          "/org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner "
                          "string:org.gnome.Mutter.RemoteDesktop")
                          .find("boolean true") != std::string::npos;
             });
  }

  // mutter and PipeWire go first; the session's runner then ends the bus
  // it started and ends itself. Stopped before that, it would leave its bus
  // running.
  ~GnomeSession() override {
    Stop(mutter_);
    Stop(pipewire_);
    WaitFor([this] { return runner_ <= 0 || ::kill(runner_, 0) != 0; }, 5000);
  }

  bool Ready() const { return ready_; }
  // mutter's own process.
  pid_t Compositor() const { return mutter_; }

  std::string Environment() const override {
    return "env -u DISPLAY -u SWAYSOCK HOME=" + folder_ + " XDG_RUNTIME_DIR=" + runtime_ +
           " WAYLAND_DISPLAY=wayland-0 XDG_CURRENT_DESKTOP=GNOME" +
           (bus_.empty() ? "" : " DBUS_SESSION_BUS_ADDRESS=" + bus_);
  }

 private:
  std::string bus_;
  bool ready_ = false;
  pid_t runner_ = 0, pipewire_ = 0, mutter_ = 0;
};

}  // namespace tavilo
