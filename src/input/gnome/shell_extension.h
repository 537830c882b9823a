#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/desktop_windows.h"
#include "input/gnome/session_bus.h"
#include "input/owned.h"

namespace tavilo {

// The name Tavilo's GNOME Shell extension goes by, and how a user turns it
// on.
inline constexpr const char* kShellExtensionUuid = "tavilo@tavilo.org";
inline constexpr const char* kShellExtensionHowTo =
    "enable it with 'gnome-extensions enable tavilo@tavilo.org', then log out and in";

// Tavilo's GNOME Shell extension (tavilo@tavilo.org), asked over the session
// bus on a connection of its own: the windows, which GNOME tells no other
// client. The extension serves the connection that began, and lets go of
// everything when it goes. Its answers are untrusted: an answer of the wrong
// shape is an error that names the extension.
class ShellExtension : public DesktopWindows {
 public:
  // Connects and begins; throws TaviloError (ErrorKind::Desktop) when the
  // extension is not there (saying how to enable it), is another version
  // than this program's (naming both), or serves another program.
  ShellExtension();
  ~ShellExtension() override;
  ShellExtension(const ShellExtension&) = delete;
  ShellExtension& operator=(const ShellExtension&) = delete;

  std::vector<DesktopWindow> OpenWindows() override;
  bool Describe(uint64_t id, DesktopWindow& window) override;
  bool WindowAt(int32_t x, int32_t y, DesktopWindow& window) override;
  bool FocusedWindow(DesktopWindow& window) override;
  bool IsActive(uint64_t id) override;
  void Activate(uint64_t id) override;

 private:
  // Calls `method` with `types` and `args`; its answer (null for `answer`
  // when none is wanted). Throws, saying the extension did not `doing`.
  template <typename... Args>
  void Call(const char* method, const std::string& doing, sd_bus_message** answer,
            const char* types, Args... args);
  // A call whose answer names one window; false for none (id 0).
  template <typename... Args>
  bool AskWindow(const char* method, const std::string& doing, DesktopWindow& window,
                 const char* types, Args... args);

  Owned<sd_bus> bus_;
};

}  // namespace tavilo
