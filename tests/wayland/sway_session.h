#pragma once

// A headless sway of the tests' own (HeadlessSession).
#include <filesystem>
#include <fstream>
#include <string>

#include "support/desktop_driver.h"
#include "wayland/headless_session.h"

namespace tavilo {

class SwaySession : public HeadlessSession {
 public:
  // Starts sway with one 1280x1024 output at 0,0, windows without borders
  // or title bars, so that a tiled window's surface places are the layout's.
  SwaySession() {
    std::ofstream(folder_ + "/config") << "output HEADLESS-1 resolution 1280x1024 position 0 0\n"
                                          "default_border none\n"
                                          "default_floating_border none\n"
                                          "focus_follows_mouse no\n"
                                          "seat * hide_cursor 0\n";
    // The shell's own pid becomes sway's (exec), so sway itself is stopped.
    sway_ = Background(
        "env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c " +
            folder_ + "/config",
        folder_ + "/sway.log");
    display_ready_ = WaitFor([this] { return std::filesystem::exists(runtime_ + "/wayland-1"); });
    WaitFor([this] { return !SwayMessage("-t get_version").empty(); });
  }

  bool Ready() const { return display_ready_; }
  // sway's own process.
  pid_t Compositor() const { return sway_; }

  std::string Environment() const override {
    // sway takes a SWAYSOCK it is given as where to put its own.
    const std::string socket = SwaySocket();
    return "env -u DISPLAY -u SWAYSOCK XDG_RUNTIME_DIR=" + runtime_ + " WAYLAND_DISPLAY=wayland-1" +
           (socket.empty() ? "" : " SWAYSOCK=" + socket);
  }
  std::string SwayMessage(const std::string& arguments) const {
    return Run("swaymsg " + arguments);
  }

 private:
  // Where sway puts its socket: named after its user and its pid.
  std::string SwaySocket() const {
    if (sway_ <= 0) return "";
    return runtime_ + "/sway-ipc." + std::to_string(owner_) + "." + std::to_string(sway_) + ".sock";
  }

  pid_t sway_ = 0;
  bool display_ready_ = false;
};

}  // namespace tavilo
