#pragma once

// A headless gnome-shell of the tests' own with Tavilo's shell extension
// (the 43 form, as built) enabled by a session mode of its own, so that no
// setting is touched, and PipeWire with its session manager for mutter's
// screen casts
// (HeadlessSession). gnome-shell wants a system bus for its logind proxy:
// an outer session bus stands in for it. Each shell has a fresh runtime
// folder, as a shell killed early leaves a mark there that disables
// extensions in the next.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/desktop_driver.h"
#include "wayland/headless_session.h"

namespace tavilo {

class GnomeShellSession : public HeadlessSession {
 public:
  // Starts the shell with one monitor of `width` x `height`, the extension
  // enabled unless `extension` is false.
  explicit GnomeShellSession(int width = 1024, int height = 768, bool extension = true) {
    const std::string share = folder_ + "/share";
    std::filesystem::create_directories(share + "/gnome-shell/modes");
    std::filesystem::create_directories(share + "/gnome-shell/extensions");
    std::filesystem::copy(TAVILO_SHELL_EXTENSION_FORMS "/43/tavilo@tavilo.org",
                          share + "/gnome-shell/extensions/tavilo@tavilo.org",
                          std::filesystem::copy_options::recursive);
    // No overview at the start, whose banner would take the first click.
    std::ofstream(share + "/gnome-shell/modes/tavilo.json")
        << R"({"parentMode": "user", "hasOverview": false, "enabledExtensions": [)"
        << (extension ? R"("tavilo@tavilo.org")" : "") << "]}\n";
    Shell("chown -R " + std::to_string(owner_) + " " + share);
    const std::string bus = folder_ + "/bus";
    std::ofstream(folder_ + "/shell.sh")
        << "echo \"$DBUS_SESSION_BUS_ADDRESS\" > " << bus << "\n"
        << "export XDG_DATA_DIRS=" << share << ":/usr/share GSETTINGS_BACKEND=memory\n"
        << "pipewire & echo $! > " << folder_
        << "/pipewire.pid\n"
        // The session manager links a screen cast to its reader.
        << "wireplumber & echo $! > " << folder_ << "/wireplumber.pid\n"
        << "gnome-shell --headless --wayland --no-x11 --wayland-display wayland-0 "
        << "--virtual-monitor " << width << "x" << height << " --mode=tavilo &\n"
        << "echo $! > " << folder_ << "/shell.pid\nwait\n";
    std::ofstream(folder_ + "/outer.sh")
        << "DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS exec dbus-run-session -- sh "
        << folder_ << "/shell.sh\n";
    // The buses live as long as the shell does.
    runner_ = Background("dbus-run-session -- sh " + folder_ + "/outer.sh", folder_ + "/shell.log");
    pipewire_ = Adopt(folder_ + "/pipewire.pid");
    wireplumber_ = Adopt(folder_ + "/wireplumber.pid");
    shell_ = Adopt(folder_ + "/shell.pid");
    WaitFor([&] {
      std::ifstream(bus) >> bus_;
      return !bus_.empty();
    });
    const std::string name = extension ? "org.tavilo.Shell" : "org.gnome.Mutter.RemoteDesktop";
    ready_ = WaitFor([this] { return std::filesystem::exists(runtime_ + "/wayland-0"); }, 30000) &&
             WaitFor(
                 [&] {
                   return Run("dbus-send --session --print-reply --dest=org.freedesktop.DBus "
                              "/org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:" +
                              name)
                              .find("boolean true") != std::string::npos;
                 },
                 30000);
  }

  // The shell and PipeWire go first; the runners then end the buses they
  // started and end themselves.
  ~GnomeShellSession() override {
    Stop(shell_);
    Stop(wireplumber_);
    Stop(pipewire_);
    WaitFor([this] { return runner_ <= 0 || ::kill(runner_, 0) != 0; }, 5000);
  }

  bool Ready() const { return ready_; }
  // gnome-shell's own process.
  pid_t Compositor() const { return shell_; }

  std::string Environment() const override {
    return "env -u DISPLAY -u SWAYSOCK HOME=" + folder_ + " XDG_RUNTIME_DIR=" + runtime_ +
           " WAYLAND_DISPLAY=wayland-0 XDG_CURRENT_DESKTOP=GNOME" +
           (bus_.empty() ? "" : " DBUS_SESSION_BUS_ADDRESS=" + bus_);
  }

 private:
  std::string bus_;
  bool ready_ = false;
  pid_t runner_ = 0, pipewire_ = 0, wireplumber_ = 0, shell_ = 0;
};

}  // namespace tavilo
