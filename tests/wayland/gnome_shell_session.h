#pragma once

// A headless gnome-shell of the tests' own with Tavilo's shell extension
// (the 43 form, as built) enabled by a session mode of its own, so that no
// setting is touched, and PipeWire with its session manager for mutter's
// screen casts (GnomeBusSession). gnome-shell wants a system bus for its
// logind proxy: an outer session bus stands in for it. Each shell has a
// fresh runtime folder, as a shell killed early leaves a mark there that
// disables extensions in the next.
#include <filesystem>
#include <fstream>
#include <string>

#include "support/desktop_driver.h"
#include "wayland/gnome_session.h"

namespace tavilo {

class GnomeShellSession : public GnomeBusSession {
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
    std::ofstream(folder_ + "/outer.sh")
        << "DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS exec dbus-run-session -- sh "
        << folder_ << "/session.sh\n";
    Start("dbus-run-session -- sh " + folder_ + "/outer.sh",
          "export XDG_DATA_DIRS=" + share + ":/usr/share GSETTINGS_BACKEND=memory\n" +
              Started("pipewire", "pipewire") +
              // The session manager links a screen cast to its reader.
              Started("wireplumber", "wireplumber") +
              Started("gnome-shell --headless --wayland --no-x11 --wayland-display wayland-0 "
                      "--virtual-monitor " +
                          std::to_string(width) + "x" + std::to_string(height) + " --mode=tavilo",
                      "shell"),
          {"shell", "wireplumber", "pipewire"},
          extension ? "org.tavilo.Shell" : "org.gnome.Mutter.RemoteDesktop", 30000);
  }
};

}  // namespace tavilo
