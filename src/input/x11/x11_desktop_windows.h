#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/desktop_windows.h"

typedef struct xcb_connection_t xcb_connection_t;

namespace tavilo {

// The windows of an X11 desktop, asked over XCB so that the questions about
// many windows go out together and cost one round trip. A top-level window
// is a client of the window manager (it carries WM_STATE, inside the
// manager's frame); the stacking order is the manager's
// _NET_CLIENT_LIST_STACKING, else the root's children. Activating goes
// through _NET_ACTIVE_WINDOW as a pager would (on the window's workspace),
// or, without a manager that offers it, maps and raises the window and
// gives it the focus.
class X11DesktopWindows : public DesktopWindows {
 public:
  // `connection` stays its owner's; `root` is the screen's root window.
  X11DesktopWindows(xcb_connection_t* connection, uint32_t root);

  std::vector<DesktopWindow> OpenWindows() override;
  bool Describe(uint64_t id, DesktopWindow& window) override;
  bool WindowAt(int32_t x, int32_t y, DesktopWindow& window) override;
  bool FocusedWindow(DesktopWindow& window) override;
  bool IsActive(uint64_t id) override;
  void Activate(uint64_t id) override;

 private:
  enum Atom {
    kWmState,
    kWmClass,
    kWmName,
    kNetWmName,
    kUtf8String,
    kNetWmPid,
    kNetClientListStacking,
    kNetActiveWindow,
    kNetSupported,
    kNetWmDesktop,
    kNetCurrentDesktop,
    kNetWmWindowType,
    kNetWmWindowTypeDesktop,
    kAtomCount
  };
  // The top-level windows, bottom first.
  std::vector<uint32_t> TopLevelWindows();
  // The client inside `window` (itself, or a descendant carrying WM_STATE);
  // 0 for none.
  uint32_t ClientOf(uint32_t window);
  // The facts of each of `windows`, asked together; a window that closed
  // meanwhile, or when `open_only` one neither shown nor managed (minimised,
  // on another workspace), is left out.
  std::vector<DesktopWindow> DescribeAll(const std::vector<uint32_t>& windows, bool open_only);
  // The top-level client that holds `window`; 0 for none.
  uint32_t TopLevelOf(uint32_t window);
  uint32_t ActiveWindow();
  bool ManagerOffersActivation();
  // The CARDINAL `property` of `window`; kNoCardinal when it has none.
  static constexpr uint32_t kNoCardinal = 0xFFFFFFFE;
  uint32_t CardinalOf(uint32_t window, Atom property);
  // A client message to the manager, as EWMH asks: `type` about `window`,
  // its first datum `first`, the time now.
  void SendToRoot(uint32_t window, Atom type, uint32_t first);

  xcb_connection_t* connection_;
  uint32_t root_;
  uint32_t atoms_[kAtomCount] = {};
  uint32_t terminal_ = 0;  // $WINDOWID: the terminal Tavilo runs in
};

}  // namespace tavilo
