/*
 * Turns the extension's answers about windows into DesktopWindow values. Single-window questions
 * go through AskWindow and the list through OpenWindows, and both read each window with
 * ReadWindow, so the wire format is kept in one place. An answer of another shape throws, while an
 * answer with id 0 is a plain no.
 */
#include "input/gnome/shell_windows.h"

#include <string>

namespace tavilo {
namespace {

// The extension's window: (id, class, title, x, y, width, height, minimised).
constexpr const char* kWindowType = "(tssiiiib)";

// Reads one window's fields where the answer stands in one; false when the
// answer holds something else.
bool ReadWindow(sd_bus_message* answer, DesktopWindow& window) {
  uint64_t id = 0;
  const char* window_class = nullptr;
  const char* title = nullptr;
  int32_t x = 0, y = 0, width = 0, height = 0;
  int minimised = 0;
  // D-Bus booleans are read into an int, so minimised cannot be a bool here. The caller's window
  // is untouched until the whole read succeeds.
  if (sd_bus_message_read(answer, kWindowType, &id, &window_class, &title, &x, &y, &width, &height,
                          &minimised) <= 0) {
    return false;
  }
  window = DesktopWindow();
  window.id = id;
  window.window_class = window_class != nullptr ? window_class : "";
  window.title = title != nullptr ? title : "";
  window.x = x;
  window.y = y;
  window.width = width;
  window.height = height;
  window.minimised = minimised != 0;
  return true;
}

}  // namespace

template <typename... Args>
bool ShellWindows::AskWindow(const char* method, const std::string& doing, DesktopWindow& window,
                             const char* types, Args... args) {
  Message answer;
  // The arguments pass through C varargs, so their widths must match types: a uint64_t for "t", an
  // int32_t for each "i".
  extension_->Call(method, doing, &answer.message, types, args...);
  if (!ReadWindow(answer.message, window)) {
    ShellExtension::Fail("named a window in a form Tavilo does not know");
  }
  return window.id != 0;
}

std::vector<DesktopWindow> ShellWindows::OpenWindows() {
  Message answer;
  extension_->Call("Windows", "list the windows", &answer.message, "");
  const auto unknown = [] {
    ShellExtension::Fail("listed the windows in a form Tavilo does not know");
  };
  if (sd_bus_message_enter_container(answer.message, 'a', kWindowType) <= 0) unknown();
  std::vector<DesktopWindow> windows;
  for (;;) {
    // Asks about the array just entered, not the whole message; an empty array ends at once and
    // gives an empty list.
    const int end = sd_bus_message_at_end(answer.message, false);
    if (end < 0) unknown();
    if (end > 0) return windows;
    DesktopWindow window;
    if (!ReadWindow(answer.message, window)) unknown();
    windows.push_back(window);
  }
}

bool ShellWindows::Describe(uint64_t id, DesktopWindow& window) {
  return AskWindow("Window", "describe a window", window, "t", id);
}

bool ShellWindows::WindowAt(int32_t x, int32_t y, DesktopWindow& window) {
  return AskWindow("WindowAt", "say which window is at a place", window, "ii", x, y);
}

bool ShellWindows::FocusedWindow(DesktopWindow& window) {
  return AskWindow("FocusedWindow", "say which window has the keys", window, "");
}

bool ShellWindows::IsActive(uint64_t id) {
  DesktopWindow focused;
  // Id 0 is never active, since FocusedWindow is true only for a nonzero id.
  return FocusedWindow(focused) && focused.id == id;
}

void ShellWindows::Activate(uint64_t id) {
  extension_->Call("Activate", "activate a window", nullptr, "t", id);
}

}  // namespace tavilo
