/*
 * Answers window queries from a list the test fills; each lookup takes the first match and copies
 * it out, so a caller's changes to the result do not reach the list.
 */
#include "input/fake/fake_desktop_windows.h"

namespace tavilo {

std::vector<DesktopWindow> FakeDesktopWindows::OpenWindows() {
  ++polls;
  if (on_poll) on_poll(polls);
  return shown;
}

bool FakeDesktopWindows::Describe(uint64_t id, DesktopWindow& window) {
  ++described;
  for (const DesktopWindow& candidate : shown) {
    if (candidate.id != id) continue;
    window = candidate;
    return true;
  }
  return false;
}

bool FakeDesktopWindows::WindowAt(int32_t x, int32_t y, DesktopWindow& window) {
  for (const DesktopWindow& candidate : shown) {
    // The right and bottom edges lie outside: with x 100 and width 50, 149 hits and 150 misses.
    if (x >= candidate.x && y >= candidate.y && x - candidate.x < candidate.width &&
        y - candidate.y < candidate.height) {
      window = candidate;
      return true;
    }
  }
  return false;
}

bool FakeDesktopWindows::FocusedWindow(DesktopWindow& window) {
  for (const DesktopWindow& candidate : shown) {
    if (candidate.id != active) continue;
    window = candidate;
    return true;
  }
  return false;
}

void FakeDesktopWindows::Activate(uint64_t id) {
  // Noted even when activates is false, so refused attempts are counted too.
  activated.push_back(id);
  if (!activates) return;
  active = id;
  for (DesktopWindow& window : shown) {
    if (window.id == id) window.minimised = false;
  }
}

}  // namespace tavilo
