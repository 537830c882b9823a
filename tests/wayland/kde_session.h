#pragma once

// A headless KWin of the tests' own on a session bus of its own
// (BusSession), as a KDE Plasma session's user has it: Tavilo installed in
// a prefix whose share folder is in XDG_DATA_DIRS, and KDE's service cache
// built before KWin starts, so that KWin grants what the prefix's desktop
// files grant.
#include <filesystem>
#include <string>

#include "support/desktop_driver.h"
#include "wayland/bus_session.h"

namespace tavilo {

class KdeSession : public BusSession {
 public:
  // Starts kwin_wayland with one 1024x768 output; `prefix`: where Tavilo is
  // installed.
  explicit KdeSession(const std::string& prefix)
      : BusSession("kwin-test", "XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true") {
    // The installed kwin_wayland carries a file capability that this
    // machine may refuse; a plain copy runs (its name must stay).
    const std::string bin = folder_ + "/bin";
    std::filesystem::create_directory(bin);
    Shell("cp /usr/bin/kwin_wayland " + bin + "/kwin_wayland");
    extra_environment_ = " XDG_DATA_DIRS=" + prefix + "/share:/usr/local/share:/usr/share";
    Start("dbus-run-session -- sh " + folder_ + "/session.sh",
          "kbuildsycoca5 > " + folder_ + "/sycoca.log 2>&1\n" +
              Started(bin + "/kwin_wayland --virtual --socket kwin-test --width 1024 --height 768 "
                            "--no-lockscreen",
                      "kwin"),
          {"kwin"}, "org.kde.KWin", 30000);
  }
};

}  // namespace tavilo
