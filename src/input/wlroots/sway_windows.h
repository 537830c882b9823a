#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/desktop_windows.h"

namespace tavilo {

// The windows of sway, through its IPC socket (SWAYSOCK): the tree
// (get_tree) read afresh for each question, focus by a command naming the
// container. A window's area is its content's, in layout coordinates (the
// container's rect moved by its window_rect); its class is the native
// window's app_id, or an XWayland window's X11 class. Floating windows come
// first, as they lie above the tiled ones; a window not shown (another
// workspace, a hidden tab) is marked minimised.
class SwayWindows : public DesktopWindows {
 public:
  // Opens the socket SWAYSOCK names; Connected() says whether it did.
  SwayWindows();
  ~SwayWindows() override;
  SwayWindows(const SwayWindows&) = delete;
  SwayWindows& operator=(const SwayWindows&) = delete;

  bool Connected() const { return socket_ >= 0; }

  std::vector<DesktopWindow> OpenWindows() override;
  bool Describe(uint64_t id, DesktopWindow& window) override;
  bool WindowAt(int32_t x, int32_t y, DesktopWindow& window) override;
  bool FocusedWindow(DesktopWindow& window) override;
  bool IsActive(uint64_t id) override;
  void Activate(uint64_t id) override;

 private:
  // One message and its answer (the i3 IPC framing); empty on failure.
  std::string Ask(uint32_t type, const std::string& payload);
  // The windows with the focused one's id (0: none).
  std::vector<DesktopWindow> Windows(uint64_t& focused);

  int socket_ = -1;
};

// The windows of a get_tree answer, in the order described above; `focused`
// is the focused window's id, or 0. Exposed for tests.
std::vector<DesktopWindow> SwayTreeWindows(const std::string& tree, uint64_t& focused);

}  // namespace tavilo
