#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavilo {

// A top-level application window as a desktop shows it: its client area in
// physical screen pixels (a screen left of or above the main one has
// negative places), its class and its title in UTF-8.
struct DesktopWindow {
  uint64_t id = 0;  // the desktop's own handle
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::string window_class;
  std::string title;
  // Tavilo's own (its window, its terminal): never a recording's target.
  bool own = false;
  // Open but not shown: minimised, or on another workspace. Activate brings
  // it back; its place is known once it is shown.
  bool minimised = false;

  bool operator==(const DesktopWindow& other) const {
    return id == other.id && x == other.x && y == other.y && width == other.width &&
           height == other.height && window_class == other.window_class && title == other.title &&
           own == other.own && minimised == other.minimised;
  }
};

// What a desktop can tell of its windows, for recordings that note the
// window each event went to and playbacks that follow it. Each call asks the
// desktop afresh; a window may close between two calls.
class DesktopWindows {
 public:
  virtual ~DesktopWindows() = default;

  // The open top-level windows, the topmost first: those shown, and those
  // minimised or on another workspace (marked minimised).
  virtual std::vector<DesktopWindow> OpenWindows() = 0;
  // Window `id` as it is now (a look at that window alone, cheaper than
  // OpenWindows); false when it is closed.
  virtual bool Describe(uint64_t id, DesktopWindow& window) = 0;
  // The top-level window whose area holds the screen place x, y; false over
  // the bare desktop.
  virtual bool WindowAt(int32_t x, int32_t y, DesktopWindow& window) = 0;
  // The window that takes the keys; false when none does.
  virtual bool FocusedWindow(DesktopWindow& window) = 0;
  // Whether window `id` is the active one.
  virtual bool IsActive(uint64_t id) = 0;
  // Asks for window `id` to be shown (restored, or its workspace made the
  // current one), raised and given the keys; it may take a moment (IsActive
  // tells when it is).
  virtual void Activate(uint64_t id) = 0;
};

}  // namespace tavilo
