#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "input/desktop_windows.h"
#include "input/kde/kwin_scripts.h"

namespace tavilo {

// The windows as KWin tells them to a script of Tavilo's (KWinScripts),
// written for both KWin 5 (clientList, activeClient) and KWin 6
// (windowList, activeWindow): the class is the resource class (a Wayland
// window's app id), the place the client area, the topmost first. KWin
// names a window by a UUID; each gets a number of this object's own.
class KWinWindows : public DesktopWindows {
 public:
  std::vector<DesktopWindow> OpenWindows() override;
  bool Describe(uint64_t id, DesktopWindow& window) override;
  bool WindowAt(int32_t x, int32_t y, DesktopWindow& window) override;
  bool FocusedWindow(DesktopWindow& window) override;
  bool IsActive(uint64_t id) override;
  void Activate(uint64_t id) override;

  // The windows in a script's answer (a JSON array), the active one's
  // number in `active` (0: none). Throws TaviloError (ErrorKind::Desktop)
  // for an answer of the wrong shape.
  std::vector<DesktopWindow> Parse(const std::string& answer, uint64_t& active);

 private:
  std::vector<DesktopWindow> List(uint64_t& active);
  uint64_t NumberOf(const std::string& uuid);
  // A script's answer; the bus is reached when first asked.
  std::string Ask(const std::string& body);

  std::unique_ptr<KWinScripts> scripts_;
  std::map<std::string, uint64_t> numbers_;  // by KWin's UUID
  std::vector<std::string> uuids_;           // by number less 1
};

}  // namespace tavilo
