#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/desktop_hot_keys.h"
#include "input/desktop_input.h"

namespace tavilo {

// Who the desktop is opened for.
enum class DesktopUser {
  Window,   // the window program
  Console,  // a command-line program (Windows: its thread has no window
            // input state, so key states are asked asynchronously)
};

// What a command needs of the desktop it opens.
enum class DesktopNeed {
  Playing,  // to play lines into it
  Sensing,  // to read the keyboard and the pointer: record, the window
  // To take keys for bind and play what they start: the desktop bind takes
  // keys from, which senses where it can (a stop key).
  Binding,
  // The screen's size only (show): nothing is opened that could put input
  // on the seat, and all it offers is GetScreenSize.
  Describing,
};

// A desktop a build can hold, chosen when Tavilo starts. Each is a folder of
// input/ that defines one of these; the build lists the ones it holds
// (BuiltDesktops), so adding one touches no other.
struct DesktopKind {
  const char* name;  // as --desktop and TAVILO_DESKTOP name it
  // Whether it is there to be opened now, asked without opening it (an
  // environment variable, a socket): what "auto" goes by. Where something
  // took the connection and did not answer, `why_not` says so.
  bool (*there)(std::string& why_not);
  // Opens it for `need` with the capabilities it has (DesktopInput::Activity,
  // Events); throws TaviloError (ErrorKind::Desktop) with what it looked for
  // when it cannot.
  std::unique_ptr<DesktopInput> (*open)(DesktopUser user, DesktopNeed need);
  // Its keys for bind, on a connection of their own; throws likewise. Null
  // for a desktop that lets no program take keys.
  std::unique_ptr<DesktopHotKeys> (*open_hot_keys)();
  // Null for a desktop that lets Tavilo read the keyboard and the pointer
  // (to record, and for a stop key). Else asked when a command needs them:
  // why it does not let Tavilo now, and where to go instead; empty when it
  // does (GNOME, with Tavilo's shell extension).
  std::string (*cannot_sense)() = nullptr;
  // For a desktop without open_hot_keys: how to bind keys there instead.
  const char* bind_instead = nullptr;
  // Null where bind needs what recording needs (cannot_sense). Else asked
  // when bind needs keys: why they cannot be taken now; empty when they can
  // (KDE, whose shortcut service takes keys though nothing reads them).
  std::string (*cannot_bind)() = nullptr;
};

// Why a Wayland desktop cannot record, for its cannot_sense.
inline constexpr const char* kWaylandCannotSense =
    "a Wayland desktop lets no program read the keyboard or the pointer, so recording, F6 and "
    "bind need an X11 session (or XWayland, with DISPLAY set), or GNOME with Tavilo's shell "
    "extension";

// The desktops this build holds that may be there, in the order "auto"
// tries them: those whose environment variable is set, or all when none is
// (so a program that loads its desktops as modules loads no other).
const std::vector<DesktopKind>& BuiltDesktops();
// Every desktop this build holds, in that order, there or not: where "auto"
// finds none there, one of them says what it looked for.
const std::vector<DesktopKind>& AllBuiltDesktops();
// The built desktop `name`, whether it may be there or not; null when this
// build does not hold it.
const DesktopKind* BuiltDesktopNamed(const std::string& name);
// Their names, as --version and the errors list them: "x11".
std::string BuiltDesktopNames();
// The name each desktop goes by, as --desktop, TAVILO_DESKTOP and the build
// (its modules' files) spell it; each desktop's kind takes its own from here.
inline constexpr const char* kAutoDesktopName = "auto";
inline constexpr const char* kX11DesktopName = "x11";
inline constexpr const char* kWlrootsDesktopName = "wlroots";
inline constexpr const char* kGnomeDesktopName = "gnome";
inline constexpr const char* kKdeDesktopName = "kde";
inline constexpr const char* kWindowsDesktopName = "windows";
// Every name a desktop goes by, built here or not, and "auto".
inline const std::vector<std::string>& DesktopNames() {
  static const std::vector<std::string> names = {kAutoDesktopName,    kX11DesktopName,
                                                 kWlrootsDesktopName, kGnomeDesktopName,
                                                 kKdeDesktopName,     kWindowsDesktopName};
  return names;
}

// How a build reaches a desktop it holds: linked in, or a module loaded when
// a command first opens it. `variable` is the environment variable without
// which it is never there (empty: none).
struct DesktopEntry {
  std::string name;
  std::string variable;
  // Its kind, loaded once; null, with `why`, when it cannot be loaded (its
  // libraries are missing from this system).
  const DesktopKind* (*load)(const std::string& name, std::string& why);
};
// The desktops this build holds, in the order "auto" tries them
// (built_desktops.cpp for a program linked with them, desktop_modules.cpp
// for one that loads them).
const std::vector<DesktopEntry>& DesktopEntries();

// The desktop `name` for `need` ("auto" or empty: the first of the built
// ones that is there and can meet it, else the first built one that can
// sense, whose error then says what it looked for). Throws TaviloError
// (ErrorKind::Desktop) for a desktop this build does not hold, and for one
// that cannot meet the need (saying why, and where to go instead). `auto`
// hands `note` each desktop it passes over because it did not answer.
const DesktopKind& ChooseDesktop(const std::string& name, DesktopNeed need,
                                 const std::function<void(const std::string&)>& note = {});
std::unique_ptr<DesktopInput> OpenDesktopNamed(const std::string& name, DesktopUser user,
                                               DesktopNeed need);
// Its keys for bind (DesktopNeed::Binding).
std::unique_ptr<DesktopHotKeys> OpenHotKeysNamed(const std::string& name);

// The desktop "auto" chooses to record and play, for the window program and
// the tests.
inline std::unique_ptr<DesktopInput> OpenPlatformDesktop(DesktopUser user) {
  return OpenDesktopNamed(kAutoDesktopName, user, DesktopNeed::Sensing);
}
inline std::unique_ptr<DesktopHotKeys> OpenPlatformHotKeys() {
  return OpenHotKeysNamed(kAutoDesktopName);
}

}  // namespace tavilo
