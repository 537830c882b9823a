#pragma once

// Headless compositors of the tests' own (HeadlessSession) that run on a
// session bus of their own.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/desktop_driver.h"
#include "wayland/headless_session.h"

namespace tavilo {

// A compositor's session on a session bus of its own (GNOME's, KDE's): a session script run on its
// own bus, whose processes write their pids; the compositor, then its helpers, stopped first, so
// that the script's runner then ends the bus it started and ends itself (stopped before that, it
// would leave its bus running).
class BusSession : public HeadlessSession {
 public:
  // `socket`: the compositor's socket in the runtime folder; `desktop`: the
  // variables a session of that desktop sets.
  BusSession(std::string socket, std::string desktop)
      : socket_(std::move(socket)), desktop_(std::move(desktop)) {}
  ~BusSession() override {
    for (const pid_t pid : processes_) Stop(pid);
    WaitFor([this] { return runner_ <= 0 || ::kill(runner_, 0) != 0; }, 5000);
  }

  bool Ready() const { return ready_; }
  // The compositor's own process.
  pid_t Compositor() const { return processes_.empty() ? 0 : processes_.front(); }
  // What the session's script said.
  std::string Log() const { return Shell("tail -30 " + folder_ + "/session.log"); }

  std::string Environment() const override {
    return "env -u DISPLAY -u SWAYSOCK HOME=" + folder_ + " XDG_RUNTIME_DIR=" + runtime_ +
           " WAYLAND_DISPLAY=" + socket_ + " " + desktop_ + extra_environment_ +
           (bus_.empty() ? "" : " DBUS_SESSION_BUS_ADDRESS=" + bus_);
  }

 protected:
  // Runs `runner` (which runs FOLDER/session.sh on a bus of its own) with
  // the session's `script` after a line that notes its bus; `processes`
  // name the pid files (FOLDER/NAME.pid) the script writes, the compositor
  // first. Ready once the compositor's socket is there and `service` is on
  // the bus, within `milliseconds`.
  void Start(const std::string& runner, const std::string& script,
             const std::vector<std::string>& processes, const std::string& service,
             int milliseconds) {
    const std::string bus = folder_ + "/bus";
    std::ofstream(folder_ + "/session.sh") << "echo \"$DBUS_SESSION_BUS_ADDRESS\" > " << bus << "\n"
                                           << script << "wait\n";
    runner_ = Background(runner, folder_ + "/session.log");
    for (const std::string& name : processes) {
      processes_.push_back(Adopt(folder_ + "/" + name + ".pid"));
    }
    WaitFor([&] {
      std::ifstream(bus) >> bus_;
      return !bus_.empty();
    });
    ready_ = WaitFor([this] { return std::filesystem::exists(runtime_ + "/" + socket_); },
                     milliseconds) &&
             WaitFor(
                 [&] {
                   return Run("dbus-send --session --print-reply --dest=org.freedesktop.DBus "
                              "/org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:" +
                              service)
                              .find("boolean true") != std::string::npos;
                 },
                 milliseconds);
  }
  // The shell line that starts `command` in the background and writes its
  // pid to FOLDER/NAME.pid.
  std::string Started(const std::string& command, const std::string& name) const {
    return command + " & echo $! > " + folder_ + "/" + name + ".pid\n";
  }

 protected:
  // More of the clients' environment.
  std::string extra_environment_;

 private:
  std::string socket_;
  std::string desktop_;
  std::string bus_;
  bool ready_ = false;
  pid_t runner_ = 0;
  std::vector<pid_t> processes_;
};

}  // namespace tavilo
