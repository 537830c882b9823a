#include "input/gnome/shell_extension.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <string>

#include "base/tavilo_error.h"

namespace tavilo {
namespace {

constexpr const char* kName = "org.tavilo.Shell";
constexpr const char* kPath = "/org/tavilo/Shell";
// How long the shell is given to answer a call.
constexpr uint64_t kAnswerTime = 2'000'000;  // microseconds
// The extension's window: (id, class, title, x, y, width, height, minimised).
constexpr const char* kWindowType = "(tssiiiib)";

[[noreturn]] void Fail(const std::string& why) {
  throw TaviloError(
      "Tavilo's GNOME Shell extension (" + std::string(kShellExtensionUuid) + ") " + why,
      ErrorKind::Desktop);
}

// Reads one window's fields where the answer stands in one; false when the
// answer holds something else.
bool ReadWindow(sd_bus_message* answer, DesktopWindow& window) {
  uint64_t id = 0;
  const char* window_class = nullptr;
  const char* title = nullptr;
  int32_t x = 0, y = 0, width = 0, height = 0;
  int minimised = 0;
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
void ShellExtension::Call(const char* method, const std::string& doing, sd_bus_message** answer,
                          const char* types, Args... args) {
  BusError error;
  if (sd_bus_call_method(bus_.get(), kName, kPath, kName, method, &error.error, answer, types,
                         args...) < 0) {
    Fail("did not " + doing + ": " + error.Text(EIO));
  }
}

template <typename... Args>
bool ShellExtension::AskWindow(const char* method, const std::string& doing, DesktopWindow& window,
                               const char* types, Args... args) {
  Message answer;
  Call(method, doing, &answer.message, types, args...);
  if (!ReadWindow(answer.message, window)) Fail("named a window in a form Tavilo does not know");
  return window.id != 0;
}

ShellExtension::ShellExtension() {
  sd_bus* opened = nullptr;
  const int code = sd_bus_open_user(&opened);
  if (code < 0) Fail("cannot be asked: the session bus cannot be reached");
  bus_.reset(opened);
  sd_bus_set_method_call_timeout(bus_.get(), kAnswerTime);
  BusError error;
  Message answer;
  if (sd_bus_call_method(bus_.get(), kName, kPath, kName, "Version", &error.error, &answer.message,
                         "") < 0) {
    Fail(std::string("does not answer: ") + kShellExtensionHowTo);
  }
  const char* version = nullptr;
  if (sd_bus_message_read(answer.message, "s", &version) <= 0 || version == nullptr) {
    Fail("gave no version");
  }
  if (std::string(version) != TAVILO_VERSION) {
    Fail("is version " + std::string(version) + ", and this tavilo " + TAVILO_VERSION +
         ": install the extension of this tavilo, then log out and in");
  }
  Call("Begin", "serve this tavilo", nullptr, "");
}

ShellExtension::~ShellExtension() {
  BusError error;
  sd_bus_call_method(bus_.get(), kName, kPath, kName, "End", &error.error, nullptr, "");
}

std::vector<DesktopWindow> ShellExtension::OpenWindows() {
  Message answer;
  Call("Windows", "list the windows", &answer.message, "");
  const auto unknown = [] { Fail("listed the windows in a form Tavilo does not know"); };
  if (sd_bus_message_enter_container(answer.message, 'a', kWindowType) <= 0) unknown();
  std::vector<DesktopWindow> windows;
  for (;;) {
    const int end = sd_bus_message_at_end(answer.message, false);
    if (end < 0) unknown();
    if (end > 0) return windows;
    DesktopWindow window;
    if (!ReadWindow(answer.message, window)) unknown();
    windows.push_back(window);
  }
}

bool ShellExtension::Describe(uint64_t id, DesktopWindow& window) {
  return AskWindow("Window", "describe a window", window, "t", id);
}

bool ShellExtension::WindowAt(int32_t x, int32_t y, DesktopWindow& window) {
  return AskWindow("WindowAt", "say which window is at a place", window, "ii", x, y);
}

bool ShellExtension::FocusedWindow(DesktopWindow& window) {
  return AskWindow("FocusedWindow", "say which window has the keys", window, "");
}

bool ShellExtension::IsActive(uint64_t id) {
  DesktopWindow focused;
  return FocusedWindow(focused) && focused.id == id;
}

void ShellExtension::Activate(uint64_t id) {
  Call("Activate", "activate a window", nullptr, "t", id);
}

}  // namespace tavilo
