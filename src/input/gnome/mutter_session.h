#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "input/dbus/session_bus.h"
#include "input/owned.h"

namespace tavilo {

// A monitor as a ScreenCast stream of it shows it: its logical place in the
// layout, and the stream that absolute moves over it go through.
struct MutterMonitor {
  std::string stream;  // the stream's object path
  int32_t x = 0, y = 0, width = 0, height = 0;
  uint32_t node = 0;   // the stream's PipeWire node
  bool added = false;  // whether PipeWire has the stream (and `node` is set)
};

// The monitor that takes a move to `x`,`y` of the layout, and the place in
// its own coordinates: the monitor that holds the place, else the nearest,
// with the place held to its edge. Null when there is none.
const MutterMonitor* MonitorFor(const std::vector<MutterMonitor>& monitors, int32_t x, int32_t y,
                                double& local_x, double& local_y);

// How far the monitors reach from 0,0: the layout's size, as
// DesktopInput::GetScreenSize gives it; false for none.
bool LayoutExtent(const std::vector<MutterMonitor>& monitors, int32_t& width, int32_t& height);

// A remote-desktop session of mutter (GNOME's compositor) on the session
// bus, with a screen-cast session linked to it that records every monitor:
// absolute moves need a stream to be placed in. What it sends goes out
// without waiting for an answer, in order; Settle waits until mutter has
// taken everything sent. Stopped when destroyed (mutter then drops the
// session's devices).
class MutterSession {
 public:
  // Opens the session bus (DBUS_SESSION_BUS_ADDRESS), makes both sessions,
  // records each monitor and starts. Throws TaviloError (ErrorKind::Desktop)
  // saying what failed; without PipeWire, says that it must run.
  MutterSession();
  ~MutterSession();
  MutterSession(const MutterSession&) = delete;
  MutterSession& operator=(const MutterSession&) = delete;

  // Whether mutter's remote-desktop service is on the session bus.
  static bool There();
  // The logical monitors' places, as DisplayConfig says them, asked on a
  // connection of its own and without a session: nothing is put on the
  // seat. Throws TaviloError (ErrorKind::Desktop) when mutter does not say.
  static std::vector<MutterMonitor> CurrentLayout();

  const std::vector<MutterMonitor>& Monitors() const { return monitors_; }

  // Brings the session's pointer and keyboard into the seat, which mutter
  // adds at each one's first event, by events that change little: a move by
  // nothing and a tap of Shift (a release alone brings no keyboard in).
  void BringInDevices();
  void MoveTo(const MutterMonitor& monitor, double x, double y);
  // Moves the pointer by a distance, as the mouse's own motion.
  void MoveBy(double dx, double dy);
  void Button(uint32_t evdev_code, bool down);
  // `steps` notches of the vertical (0) or horizontal (1) wheel.
  void Wheel(uint32_t axis, int32_t steps);
  void Keysym(uint32_t keysym, bool down);
  // Writes what is queued.
  void Flush();
  // Waits until mutter has handled everything sent before.
  void Settle();
  // Called with the reason before a lost bus or session throws.
  void WhenLost(std::function<void(const std::string& why)> last_words) {
    last_words_ = std::move(last_words);
  }
  // Says `why` through the last words, then throws it.
  [[noreturn]] void Lost(const std::string& why);

 private:
  // Sends a call of the session's that expects no answer.
  void Notify(const char* member, const char* types, ...);
  void ReadMonitors();
  void Close();

  Owned<sd_bus> bus_;
  std::string session_;       // the remote-desktop session's path
  std::string cast_session_;  // the linked screen-cast session's
  std::vector<std::string> connectors_;
  std::vector<MutterMonitor> monitors_;
  std::function<void(const std::string& why)> last_words_;
};

}  // namespace tavilo
