#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/dbus/session_bus.h"
#include "input/desktop_hot_keys.h"
#include "input/owned.h"

namespace tavilo {

// bind's keys on KDE, taken as global shortcuts of a component of Tavilo's
// own through KDE's shortcut service (org.kde.kglobalaccel, in KWin), which
// says when one is pressed. Closing gives every key back, and takes the
// component's actions out of the user's shortcut settings. KWin tells no
// program the modifiers held, so AnyHeld says none is.
class KdeHotKeys : public DesktopHotKeys {
 public:
  // Throws TaviloError (ErrorKind::Desktop) when the service does not answer.
  KdeHotKeys();
  ~KdeHotKeys() override;
  KdeHotKeys(const KdeHotKeys&) = delete;
  KdeHotKeys& operator=(const KdeHotKeys&) = delete;

  // Why the shortcut service cannot take keys now; empty when it can.
  // Asks the session bus whether the service's name has an owner.
  static std::string WhyNotThere();

  Taking Take(const KeyName& key, unsigned modifiers) override;
  int Descriptor() override;
  std::vector<int> TakePressed() override;
  bool AnyHeld() override { return false; }
  void WhenLost(std::function<void(const std::string& why)> last_words) override {
    last_words_ = std::move(last_words);
  }

  // The signal handlers reach these.
  void Pressed(const char* action);
  void ServiceGone() { gone_ = true; }
  // Qt's number for a key (Qt::Key) with `modifiers`, as the service takes
  // keys; 0 for a keysym Qt has no key for.
  static int32_t QtKeyOf(uint32_t keysym, unsigned modifiers);

 private:
  Owned<sd_bus> bus_;
  Owned<sd_bus_slot> pressed_slot_;
  Owned<sd_bus_slot> gone_slot_;
  std::string component_;
  std::vector<std::string> actions_;  // taken, by number
  std::vector<int> pressed_;
  bool gone_ = false;
  std::function<void(const std::string& why)> last_words_;
};

}  // namespace tavilo
