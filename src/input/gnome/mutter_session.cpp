/*
 * Speaks to mutter over the session bus through sd-bus, to read the monitor layout and to play
 * pointer and key events. There and CurrentLayout each open a short-lived connection; a
 * MutterSession keeps one until Close. Its constructor links a screen cast to a remote-desktop
 * session, records one stream per connector and starts them, which fills the monitors that MoveTo
 * needs. Events then go through Notify, which waits for no answer; Flush writes them out and
 * Settle waits until mutter has handled them. Failures in setting up throw TaviloError at once,
 * while those of a running session pass through Lost, which runs the last words first.
 */
#include "input/gnome/mutter_session.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/ascii_text.h"
#include "base/tavilo_error.h"

namespace tavilo {
namespace {

// The three names without Session or Stream serve both as the bus name to call and as an
// interface; the longer ones are interfaces only, used on the same services at the object paths
// mutter hands back.
constexpr const char* kRemoteDesktop = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* kRemoteDesktopSession = "org.gnome.Mutter.RemoteDesktop.Session";
constexpr const char* kScreenCast = "org.gnome.Mutter.ScreenCast";
constexpr const char* kScreenCastSession = "org.gnome.Mutter.ScreenCast.Session";
constexpr const char* kScreenCastStream = "org.gnome.Mutter.ScreenCast.Stream";
constexpr const char* kDisplayConfig = "org.gnome.Mutter.DisplayConfig";
// How long mutter is given to answer a call, and to add the streams.
constexpr uint64_t kAnswerTime = 10'000'000;  // microseconds
constexpr auto kStreamsTime = std::chrono::seconds(10);
// The X keysym of the left Shift key.
constexpr uint32_t kShiftLKeysym = 0xffe1;

// For failures before a session is running: unlike Lost, it runs no last words.
[[noreturn]] void Fail(const std::string& what, const std::string& why) {
  throw TaviloError(what + ": " + why, ErrorKind::Desktop);
}

// The object path an answer holds.
std::string PathOf(sd_bus_message* answer) {
  // The pointer reaches into the message's own memory, so the path is copied into a string before
  // the message is released. An unreadable answer gives an empty path.
  const char* path = nullptr;
  if (sd_bus_message_read(answer, "o", &path) < 0 || path == nullptr) return "";
  return path;
}

// Runs from sd_bus_process in the constructor's waiting loop. The data pointer is the monitor's
// element in monitors_, so that element must not move while the match lives.
int OnStreamAdded(sd_bus_message* message, void* data, sd_bus_error*) {
  auto& monitor = *static_cast<MutterMonitor*>(data);
  monitor.added = sd_bus_message_read(message, "u", &monitor.node) > 0;
  return 0;
}

// Reads a stream's Parameters: its position and size in the layout.
bool ReadParameters(sd_bus_message* answer, MutterMonitor& monitor) {
  bool position = false;
  bool size = false;
  if (sd_bus_message_enter_container(answer, 'a', "{sv}") < 0) return false;
  while (sd_bus_message_enter_container(answer, 'e', "sv") > 0) {
    const char* key = nullptr;
    if (sd_bus_message_read(answer, "s", &key) < 0) return false;
    if (std::strcmp(key, "position") == 0) {
      position = sd_bus_message_read(answer, "v", "(ii)", &monitor.x, &monitor.y) >= 0;
    } else if (std::strcmp(key, "size") == 0) {
      size = sd_bus_message_read(answer, "v", "(ii)", &monitor.width, &monitor.height) >= 0;
    } else {
      // An entry's value has to be read or skipped before its container can be left, so unknown
      // keys are stepped over.
      sd_bus_message_skip(answer, "v");
    }
    sd_bus_message_exit_container(answer);
  }
  sd_bus_message_exit_container(answer);
  // Both entries must have come, and with a real area: a position of (1920, 0) without a size is
  // refused, and the constructor then fails.
  return position && size && monitor.width > 0 && monitor.height > 0;
}

}  // namespace

// Finds the monitor closest to a place and the place's coordinates within it. The result points
// into the given vector, so it lasts only as long as that vector stays unchanged. With no monitor
// of positive size it returns null and leaves local_x and local_y as they were.
const MutterMonitor* MonitorFor(const std::vector<MutterMonitor>& monitors, int32_t x, int32_t y,
                                double& local_x, double& local_y) {
  const MutterMonitor* nearest = nullptr;
  int64_t nearest_distance = std::numeric_limits<int64_t>::max();
  for (const MutterMonitor& monitor : monitors) {
    if (monitor.width <= 0 || monitor.height <= 0) continue;
    // Distance from the place to the nearest pixel of the monitor, 0 on an axis where it lies
    // within. For a monitor at x 1920 and 1920 wide, the pixels run from 1920 to 3839, so x 4000
    // gives 3839 - 4000 = -161. The sums are made in 64 bits, as x plus width may pass the 32-bit
    // range.
    const int64_t dx =
        std::clamp<int64_t>(x, monitor.x, int64_t{monitor.x} + monitor.width - 1) - x;
    const int64_t dy =
        std::clamp<int64_t>(y, monitor.y, int64_t{monitor.y} + monitor.height - 1) - y;
    const int64_t distance = dx * dx + dy * dy;
    // Strictly less, so of two monitors equally near, the earlier in the list wins.
    if (distance < nearest_distance) {
      nearest = &monitor;
      nearest_distance = distance;
    }
  }
  if (nearest == nullptr) return nullptr;
  // A place outside is pulled to the edge: with that monitor at 1920, x 4000 is 2080 within it and
  // becomes 1919, its last column.
  local_x = static_cast<double>(
      std::clamp<int64_t>(int64_t{x} - nearest->x, 0, int64_t{nearest->width} - 1));
  local_y = static_cast<double>(
      std::clamp<int64_t>(int64_t{y} - nearest->y, 0, int64_t{nearest->height} - 1));
  return nearest;
}

// Measures from the layout's origin to its furthest right and bottom edges, so gaps count in. A
// 1920x1080 monitor at (0, 0) beside a 1280x1024 one at (1920, 0) gives 3200x1080. An empty list
// gives 0 by 0 and false.
bool LayoutExtent(const std::vector<MutterMonitor>& monitors, int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
  for (const MutterMonitor& monitor : monitors) {
    width = std::max(width, monitor.x + monitor.width);
    height = std::max(height, monitor.y + monitor.height);
  }
  return width > 0 && height > 0;
}

namespace {

// How long the session bus is given to say whether mutter's service is on
// it: a bus that says nothing must not hold up a desktop tried after GNOME.
constexpr auto kThereTime = std::chrono::seconds(1);

// Whether XDG_CURRENT_DESKTOP ("ubuntu:GNOME") names GNOME.
bool NamedGnome() {
  const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
  if (desktops == nullptr) return false;
  const std::string text = desktops;
  // Compares one colon-separated name at a time, whole: "ubuntu:GNOME" gives "ubuntu" from 0 to 6,
  // then "GNOME" from 7 to 12. The last name has no colon after it, so its end is the text's size,
  // and start then moves past that and ends the loop.
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find(':', start), text.size());
    if (SameIgnoringAsciiCase(std::string_view(text).substr(start, end - start), "GNOME")) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

// Turns the bus's answer into 1 or 0, which ends the wait in There. An error answer counts as not
// owned, so that it ends the wait as well.
int OnOwned(sd_bus_message* answer, void* data, sd_bus_error*) {
  int owned = 0;
  if (sd_bus_message_is_method_error(answer, nullptr) ||
      sd_bus_message_read(answer, "b", &owned) < 0) {
    owned = 0;
  }
  *static_cast<int*>(data) = owned != 0 ? 1 : 0;
  return 0;
}

}  // namespace

// Asked without waiting on sd-bus's own timeouts (90 s for a bus that
// never finishes its greeting): the call goes out on its own, and the
// answer is waited for up to kThereTime.
bool MutterSession::There() {
  if (!NamedGnome()) return false;
  sd_bus* opened = nullptr;
  if (sd_bus_open_user(&opened) < 0) return false;
  const Owned<sd_bus> bus(opened);
  // Declared before the slot, so the slot goes first: dropping it cancels a call still unanswered,
  // and OnOwned can no longer write here.
  int owned = -1;  // not known yet
  sd_bus_slot* made = nullptr;
  const int called = sd_bus_call_method_async(bus.get(), &made, "org.freedesktop.DBus",
                                              "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                              "NameHasOwner", OnOwned, &owned, "s", kRemoteDesktop);
  const Owned<sd_bus_slot> slot(made);
  if (called >= 0) {
    const auto until = std::chrono::steady_clock::now() + kThereTime;
    while (owned < 0) {
      const int processed = sd_bus_process(bus.get(), nullptr);
      if (processed < 0) break;
      // Something was handled and more may be ready, so it processes again before it waits;
      // otherwise a message already read in could sit unseen through the wait.
      if (processed > 0) continue;
      const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      const int waited = sd_bus_wait(bus.get(), static_cast<uint64_t>(left.count()));
      // A signal that interrupts the wait is no failure: the loop goes round and works out the
      // time left afresh.
      if (waited < 0 && waited != -EINTR) break;
    }
  }
  // Still -1 when time ran out or the bus failed, which counts as no.
  return owned > 0;
}

namespace {

// A monitor's current mode: its size in pixels, by its connector.
struct CurrentMode {
  std::string connector;
  // Both stay 0 for a monitor none of whose modes is current; CurrentLayout then leaves it out.
  int32_t width = 0, height = 0;
};

// GetCurrentState's monitors: ((connector, vendor, product, serial),
// modes (id, width, height, refresh, preferred scale, scales, properties),
// properties); the mode whose properties say is-current.
bool ReadCurrentModes(sd_bus_message* m, std::vector<CurrentMode>& modes) {
  // The reads must follow the signature step by step, since sd-bus keeps one position in the
  // message. On success that position stands just after the monitors, where CurrentLayout goes on
  // with the logical ones.
  if (sd_bus_message_enter_container(m, 'a', "((ssss)a(siiddada{sv})a{sv})") < 0) return false;
  while (sd_bus_message_enter_container(m, 'r', "(ssss)a(siiddada{sv})a{sv}") > 0) {
    const char *connector = nullptr, *vendor = nullptr, *product = nullptr, *serial = nullptr;
    if (sd_bus_message_read(m, "(ssss)", &connector, &vendor, &product, &serial) < 0 ||
        sd_bus_message_enter_container(m, 'a', "(siiddada{sv})") < 0) {
      return false;
    }
    CurrentMode current{connector != nullptr ? connector : ""};
    while (sd_bus_message_enter_container(m, 'r', "siiddada{sv}") > 0) {
      const char* id = nullptr;
      int32_t width = 0, height = 0;
      double refresh = 0, preferred = 0;
      if (sd_bus_message_read(m, "siidd", &id, &width, &height, &refresh, &preferred) < 0 ||
          sd_bus_message_skip(m, "ad") < 0 || sd_bus_message_enter_container(m, 'a', "{sv}") < 0) {
        return false;
      }
      while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
        const char* key = nullptr;
        int is = 0;
        // The key decides whether the value is read as a boolean or skipped; either way the entry
        // is used up before it is left.
        if (sd_bus_message_read(m, "s", &key) >= 0 && key != nullptr &&
            std::strcmp(key, "is-current") == 0 && sd_bus_message_read(m, "v", "b", &is) >= 0) {
          if (is != 0) {
            current.width = width;
            current.height = height;
          }
        } else {
          sd_bus_message_skip(m, "v");
        }
        sd_bus_message_exit_container(m);
      }
      sd_bus_message_exit_container(m);  // the properties
      sd_bus_message_exit_container(m);  // the mode
    }
    sd_bus_message_exit_container(m);  // the modes
    // The monitor's own properties are not needed, but must be passed before its container can be
    // left.
    sd_bus_message_skip(m, "a{sv}");
    sd_bus_message_exit_container(m);  // the monitor
    modes.push_back(current);
  }
  return sd_bus_message_exit_container(m) >= 0;
}

}  // namespace

// Joins two parts of one answer: the modes give sizes by connector, the logical monitors give
// places and name connectors. It makes no screen cast, so the monitors it returns have no stream
// and cannot be given to MoveTo.
std::vector<MutterMonitor> MutterSession::CurrentLayout() {
  sd_bus* opened = nullptr;
  int code = sd_bus_open_user(&opened);
  if (code < 0) Fail("cannot reach the session bus", std::strerror(-code));
  const Owned<sd_bus> bus(opened);
  sd_bus_set_method_call_timeout(bus.get(), kAnswerTime);
  BusError error;
  Message state;
  code = sd_bus_call_method(bus.get(), kDisplayConfig, "/org/gnome/Mutter/DisplayConfig",
                            kDisplayConfig, "GetCurrentState", &error.error, &state.message, "");
  std::vector<MutterMonitor> monitors;
  std::vector<double> scales;  // of each of them
  std::vector<CurrentMode> modes;
  sd_bus_message* m = state.message;
  uint32_t serial = 0;
  // Each step runs only if the one before it worked, so a failed call never has its message read;
  // its error is reported further down.
  bool read = code >= 0 && sd_bus_message_read(m, "u", &serial) >= 0 &&
              ReadCurrentModes(m, modes) &&
              sd_bus_message_enter_container(m, 'a', "(iiduba(ssss)a{sv})") >= 0;
  // A logical monitor: its place, scale and transform, and the monitors it
  // shows, whose current mode gives its size.
  while (read && sd_bus_message_enter_container(m, 'r', "iiduba(ssss)a{sv}") > 0) {
    MutterMonitor monitor;
    double scale = 1;
    uint32_t transform = 0;
    int primary = 0;
    const char *connector = nullptr, *vendor = nullptr, *product = nullptr, *serial_text = nullptr;
    if (sd_bus_message_read(m, "iidub", &monitor.x, &monitor.y, &scale, &transform, &primary) < 0 ||
        sd_bus_message_enter_container(m, 'a', "(ssss)") < 0 ||
        sd_bus_message_read(m, "(ssss)", &connector, &vendor, &product, &serial_text) <= 0) {
      read = false;
      break;
    }
    // Further monitors here show the same picture (mirroring), so the first one's mode stands for
    // the whole logical monitor.
    sd_bus_message_skip(m, "a(ssss)");
    sd_bus_message_exit_container(m);
    sd_bus_message_skip(m, "a{sv}");
    sd_bus_message_exit_container(m);
    for (const CurrentMode& mode : modes) {
      if (connector == nullptr || mode.connector != connector) continue;
      // A quarter turn swaps the sides.
      const bool quarter = (transform & 1) != 0;
      monitor.width = quarter ? mode.height : mode.width;
      monitor.height = quarter ? mode.width : mode.height;
    }
    // Both lists grow together, so scales[i] belongs to monitors[i]. A scale that is not positive
    // becomes 1, as the sizes may be divided by it.
    if (monitor.width > 0 && monitor.height > 0) {
      monitors.push_back(monitor);
      scales.push_back(scale > 0 ? scale : 1);
    }
  }
  // In the logical layout mode (1) places are in logical pixels: a scaled
  // monitor takes fewer of them; in the physical one (2, mutter's default)
  // its own.
  uint32_t layout_mode = 2;
  if (read && sd_bus_message_exit_container(m) >= 0 &&
      sd_bus_message_enter_container(m, 'a', "{sv}") >= 0) {
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
      const char* key = nullptr;
      if (sd_bus_message_read(m, "s", &key) >= 0 && key != nullptr &&
          std::strcmp(key, "layout-mode") == 0) {
        sd_bus_message_read(m, "v", "u", &layout_mode);
      } else {
        sd_bus_message_skip(m, "v");
      }
      sd_bus_message_exit_container(m);
    }
  }
  if (layout_mode == 1) {
    for (size_t i = 0; i < monitors.size(); ++i) {
      // In mode 1, 3840 pixels at scale 1.5 take 2560 places; an uneven result is rounded, so 1920
      // at 1.75 (1097.14) takes 1097.
      monitors[i].width = static_cast<int32_t>(std::lround(monitors[i].width / scales[i]));
      monitors[i].height = static_cast<int32_t>(std::lround(monitors[i].height / scales[i]));
    }
  }
  // Checked before the empty list, as a failed call also leaves no monitors and its own error says
  // more.
  if (code < 0) Fail("GNOME's display configuration did not answer", error.Text(code));
  if (monitors.empty()) Fail("GNOME's display configuration", "it named no monitor with a size");
  return monitors;
}

// The order matters: the remote-desktop session gives the id the screen cast is linked by, the
// streams are recorded and their signals matched, and only then is the session started. Starting
// first could let a stream's signal pass with nobody listening.
MutterSession::MutterSession() {
  sd_bus* opened = nullptr;
  int code = sd_bus_open_user(&opened);
  bus_.reset(code >= 0 ? opened : nullptr);
  if (code < 0) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    Fail("cannot reach the session bus",
         address != nullptr && *address != '\0'
             ? "nothing answers at \"" + std::string(address) + "\" (" + std::strerror(-code) + ")"
             : "DBUS_SESSION_BUS_ADDRESS is not set (a desktop session sets it)");
  }
  sd_bus_set_method_call_timeout(bus_.get(), kAnswerTime);
  try {
    BusError error;
    Message answer;
    code = sd_bus_call_method(bus_.get(), kRemoteDesktop, "/org/gnome/Mutter/RemoteDesktop",
                              kRemoteDesktop, "CreateSession", &error.error, &answer.message, "");
    if (code < 0) {
      Fail("GNOME's remote desktop (" + std::string(kRemoteDesktop) +
               " on the session bus) would not make a session",
           error.Text(code));
    }
    session_ = PathOf(answer.message);
    char* id = nullptr;
    BusError id_error;
    code = sd_bus_get_property_string(bus_.get(), kRemoteDesktop, session_.c_str(),
                                      kRemoteDesktopSession, "SessionId", &id_error.error, &id);
    if (code < 0) Fail("GNOME's remote desktop gave no session id", id_error.Text(code));
    // sd-bus hands over an allocated string that the caller must free, so it is copied and freed
    // at once, before a later failure could throw past it.
    const std::string session_id = id;
    std::free(id);

    // Absolute moves are placed in a stream of a screen-cast session linked
    // to this one.
    BusError cast_error;
    Message cast;
    // The dictionary is passed as its count of entries (1), then the key, the value's type and the
    // value.
    code = sd_bus_call_method(bus_.get(), kScreenCast, "/org/gnome/Mutter/ScreenCast", kScreenCast,
                              "CreateSession", &cast_error.error, &cast.message, "a{sv}", 1,
                              "remote-desktop-session-id", "s", session_id.c_str());
    if (code < 0) Fail("GNOME's screen cast would not make a session", cast_error.Text(code));
    cast_session_ = PathOf(cast.message);

    ReadMonitors();
    // The matches go however this ends.
    std::vector<Owned<sd_bus_slot>> slots;
    // Each monitor's stream tells its own, where it stays.
    monitors_.reserve(connectors_.size());
    for (const std::string& connector : connectors_) {
      BusError record_error;
      Message stream;
      // The final 0 is the count of entries in the options dictionary: none.
      code = sd_bus_call_method(bus_.get(), kScreenCast, cast_session_.c_str(), kScreenCastSession,
                                "RecordMonitor", &record_error.error, &stream.message, "sa{sv}",
                                connector.c_str(), 0);
      if (code < 0) {
        Fail("GNOME's screen cast would not record the monitor " + connector,
             record_error.Text(code));
      }
      MutterMonitor& monitor = monitors_.emplace_back();
      monitor.stream = PathOf(stream.message);
      sd_bus_slot* slot = nullptr;
      code = sd_bus_match_signal(bus_.get(), &slot, kScreenCast, monitor.stream.c_str(),
                                 kScreenCastStream, "PipeWireStreamAdded", OnStreamAdded, &monitor);
      if (code < 0) {
        Fail("cannot follow GNOME's screen cast stream " + monitor.stream, std::strerror(-code));
      }
      // From here the slot is owned, and its match ends when the try block is left. That comes
      // before Close drops the bus in the handler.
      slots.emplace_back(slot);
    }

    BusError start_error;
    code = sd_bus_call_method(bus_.get(), kRemoteDesktop, session_.c_str(), kRemoteDesktopSession,
                              "Start", &start_error.error, nullptr, "");
    if (code < 0) {
      const std::string why = start_error.Text(code);
      // Compared in lower case, so that any spelling of PipeWire in mutter's message gets the
      // plainer error.
      if (LowerAsciiCopy(why).find("pipewire") != std::string::npos) {
        throw TaviloError("GNOME needs PipeWire running to place the pointer", ErrorKind::Desktop);
      }
      Fail("GNOME's remote desktop would not start", why);
    }

    // The streams are ready when PipeWire has them: only then are their
    // places known and moves through them placed.
    const auto give_up = std::chrono::steady_clock::now() + kStreamsTime;
    const auto all_added = [this] {
      return std::all_of(monitors_.begin(), monitors_.end(),
                         [](const MutterMonitor& monitor) { return monitor.added; });
    };
    // A signal that came in while the Start call waited for its answer is kept by sd-bus and
    // handed to OnStreamAdded here. The loop waits only when nothing was processed, and at most a
    // tenth of a second at a time, so the deadline is looked at regularly.
    while (!all_added() && std::chrono::steady_clock::now() < give_up) {
      code = sd_bus_process(bus_.get(), nullptr);
      if (code < 0) Fail("the session bus went away", std::strerror(-code));
      if (code == 0) sd_bus_wait(bus_.get(), 100'000);
    }
    if (!all_added()) {
      Fail("GNOME's screen cast did not start", "PipeWire never took its streams");
    }
    for (MutterMonitor& monitor : monitors_) {
      BusError parameters_error;
      Message parameters;
      code =
          sd_bus_get_property(bus_.get(), kScreenCast, monitor.stream.c_str(), kScreenCastStream,
                              "Parameters", &parameters_error.error, &parameters.message, "a{sv}");
      // A failed call leaves no message to read, so code is tested first, and again below to pick
      // the reason.
      if (code < 0 || !ReadParameters(parameters.message, monitor)) {
        Fail("GNOME's screen cast did not say where a monitor is",
             code < 0 ? parameters_error.Text(code) : "its stream has no position or size");
      }
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor threw, so the session is stopped
    // here before the error goes on.
    Close();
    throw;
  }
}

MutterSession::~MutterSession() {
  Close();
}

// Serves both the destructor and a constructor that failed partway: without a bus there is nothing
// to do, and without a session path there is nothing to stop. Results are ignored, since a
// destructor must not throw. A second call returns at once, as bus_ is null by then.
void MutterSession::Close() {
  if (bus_ == nullptr) return;
  if (!session_.empty()) {
    // Stopping the remote-desktop session stops the linked screen cast.
    BusError error;
    sd_bus_call_method(bus_.get(), kRemoteDesktop, session_.c_str(), kRemoteDesktopSession, "Stop",
                       &error.error, nullptr, "");
  }
  // What is still queued (the releases of what a run held) goes out first.
  sd_bus_flush(bus_.get());
  bus_.reset();
}

// Fills connectors_ with one name per logical monitor, for the constructor to record. Sizes and
// places are left aside here, as each stream's Parameters give them later. A read that fails
// partway keeps the names found so far.
void MutterSession::ReadMonitors() {
  // GetCurrentState: serial, monitors, logical monitors (x, y, scale,
  // transform, primary, their monitors' connectors...), properties. A
  // logical monitor is recorded through the first of its monitors.
  BusError error;
  Message state;
  const int code =
      sd_bus_call_method(bus_.get(), kDisplayConfig, "/org/gnome/Mutter/DisplayConfig",
                         kDisplayConfig, "GetCurrentState", &error.error, &state.message, "");
  sd_bus_message* m = state.message;
  uint32_t serial = 0;
  if (code >= 0 && sd_bus_message_read(m, "u", &serial) >= 0 &&
      sd_bus_message_skip(m, "a((ssss)a(siiddada{sv})a{sv})") >= 0 &&
      sd_bus_message_enter_container(m, 'a', "(iiduba(ssss)a{sv})") >= 0) {
    while (sd_bus_message_enter_container(m, 'r', "iiduba(ssss)a{sv}") > 0) {
      int32_t x = 0, y = 0;
      double scale = 1;
      uint32_t transform = 0;
      int primary = 0;
      const char* connector = nullptr;
      if (sd_bus_message_read(m, "iidub", &x, &y, &scale, &transform, &primary) < 0 ||
          sd_bus_message_enter_container(m, 'a', "(ssss)") < 0) {
        break;
      }
      const char *vendor = nullptr, *product = nullptr, *serial_text = nullptr;
      // The result is 0 when the logical monitor lists no monitors, and then no connector is
      // added.
      if (sd_bus_message_read(m, "(ssss)", &connector, &vendor, &product, &serial_text) > 0 &&
          connector != nullptr) {
        connectors_.emplace_back(connector);
      }
      sd_bus_message_skip(m, "a(ssss)");
      sd_bus_message_exit_container(m);
      sd_bus_message_skip(m, "a{sv}");
      sd_bus_message_exit_container(m);
    }
  }
  // Without the layout, the primary monitor (which an empty connector
  // names) is recorded alone.
  if (connectors_.empty()) connectors_.emplace_back("");
}

// Builds and sends one event call. The arguments pass through C varargs with no conversion to the
// signature, so callers must give exactly what types names: double for "d", a 32-bit integer for
// "u" or "i", int for "b".
void MutterSession::Notify(const char* member, const char* types, ...) {
  Message call;
  int code = sd_bus_message_new_method_call(bus_.get(), &call.message, kRemoteDesktop,
                                            session_.c_str(), kRemoteDesktopSession, member);
  if (code >= 0) {
    va_list arguments;
    va_start(arguments, types);
    code = sd_bus_message_appendv(call.message, types, arguments);
    va_end(arguments);
  }
  // With no reply asked for, playback does not wait a round trip per event, but an event mutter
  // refuses goes unnoticed here. The send may leave the call in sd-bus's queue until Flush.
  if (code >= 0) code = sd_bus_message_set_expect_reply(call.message, 0);
  if (code >= 0) code = sd_bus_send(bus_.get(), call.message, nullptr);
  if (code < 0) Lost("the session bus went away");
}

void MutterSession::BringInDevices() {
  // A move by nothing makes the pointer appear without shifting it, and a press and release of
  // Shift does the same for the keyboard without typing a character. The flush sends them now, as
  // the caller next waits for the seat to show the devices.
  Notify("NotifyPointerMotionRelative", "dd", 0.0, 0.0);
  Notify("NotifyKeyboardKeysym", "ub", uint32_t{kShiftLKeysym}, 1);
  Notify("NotifyKeyboardKeysym", "ub", uint32_t{kShiftLKeysym}, 0);
  Flush();
}

// Takes coordinates within the monitor, as MonitorFor gives them, not layout ones. The monitor
// must be one of the session's own, whose stream path the constructor set.
void MutterSession::MoveTo(const MutterMonitor& monitor, double x, double y) {
  Notify("NotifyPointerMotionAbsolute", "sdd", monitor.stream.c_str(), x, y);
}

void MutterSession::MoveBy(double dx, double dy) {
  Notify("NotifyPointerMotionRelative", "dd", dx, dy);
}

void MutterSession::Button(uint32_t evdev_code, bool down) {
  // The evdev code is unsigned, but the call's signature has "i", hence the cast.
  Notify("NotifyPointerButton", "ib", static_cast<int32_t>(evdev_code), static_cast<int>(down));
}

// GnomeDesktopInput passes axis 0 for vertical and 1 for horizontal.
void MutterSession::Wheel(uint32_t axis, int32_t steps) {
  Notify("NotifyPointerAxisDiscrete", "ui", axis, steps);
}

void MutterSession::Keysym(uint32_t keysym, bool down) {
  Notify("NotifyKeyboardKeysym", "ub", keysym, static_cast<int>(down));
}

// Blocks until the queue is written to the bus, which does not mean that mutter has acted on it;
// Settle waits for that.
void MutterSession::Flush() {
  const int code = sd_bus_flush(bus_.get());
  if (code < 0) Lost("the session bus went away");
}

void MutterSession::Settle() {
  // Mutter answers in order: once this is answered, what came before it
  // was handled. A session that mutter closed answers with an error.
  BusError error;
  char* id = nullptr;
  // The id itself is not wanted: the property is read only for its round trip, which also writes
  // out what was queued before it.
  const int code =
      sd_bus_get_property_string(bus_.get(), kRemoteDesktop, session_.c_str(),
                                 kRemoteDesktopSession, "SessionId", &error.error, &id);
  // Freed before Lost can throw; on failure id is still null, which free accepts.
  std::free(id);
  if (code < 0) Lost("GNOME's remote desktop ended the session: " + error.Text(code));
}

// The last words run before the throw, so they are said even where a caller catches the error, as
// GnomeDesktopInput's destructor does.
void MutterSession::Lost(const std::string& why) {
  if (last_words_) last_words_(why);
  throw TaviloError(why, ErrorKind::Desktop);
}

}  // namespace tavilo
