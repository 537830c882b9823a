#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "input/desktop_windows.h"
#include "input/gnome/shell_extension.h"

namespace tavilo {

// The windows as Tavilo's GNOME Shell extension tells them: the class is
// the app id (WM_CLASS for an XWayland window), the place the client area.
class ShellWindows : public DesktopWindows {
 public:
  explicit ShellWindows(std::shared_ptr<ShellExtension> extension)
      : extension_(std::move(extension)) {}

  std::vector<DesktopWindow> OpenWindows() override;
  bool Describe(uint64_t id, DesktopWindow& window) override;
  bool WindowAt(int32_t x, int32_t y, DesktopWindow& window) override;
  bool FocusedWindow(DesktopWindow& window) override;
  bool IsActive(uint64_t id) override;
  void Activate(uint64_t id) override;

 private:
  // A call whose answer names one window; false for none (id 0).
  template <typename... Args>
  bool AskWindow(const char* method, const std::string& doing, DesktopWindow& window,
                 const char* types, Args... args);

  std::shared_ptr<ShellExtension> extension_;
};

}  // namespace tavilo
