#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "input/desktop_input.h"
#include "input/held_set.h"
#include "input/kde/kwin_screen.h"
#include "input/kde/kwin_windows.h"
#include "input/kde/seat_keymap.h"
#include "input/owned.h"
#include "input/wayland/wayland_playback.h"

struct org_kde_kwin_fake_input;
struct wl_keyboard;

namespace tavilo {

template <>
void Release<org_kde_kwin_fake_input>::operator()(org_kde_kwin_fake_input* handle) const;
template <>
void Release<wl_keyboard>::operator()(wl_keyboard* handle) const;

// Playback on KDE Plasma's KWin through its fake input (version 4): the
// pointer placed in the layout's coordinates, buttons and keys by their
// evdev codes, the wheels as distances. KWin shows the fake input only to a
// program that a desktop file grants it (kde_permission.h). Keys carry no
// keymap: each keysym is typed by the key of the seat's own keymap that has
// it (SeatKeymap). Windows are told by scripts run in KWin (KWinWindows),
// the screen by its screenshot service (KWinScreen). KWin lets no program
// read the keys or the buttons, so it senses nothing. What is held when it
// closes is let go.
class KdeDesktopInput : public DesktopInput {
 public:
  // Connects to WAYLAND_DISPLAY. Throws TaviloError (ErrorKind::Desktop)
  // saying what is missing: the compositor, or the permission.
  // `describing`: the outputs only, nothing put on the seat.
  explicit KdeDesktopInput(bool describing = false);
  ~KdeDesktopInput() override;
  KdeDesktopInput(const KdeDesktopInput&) = delete;
  KdeDesktopInput& operator=(const KdeDesktopInput&) = delete;

  // Whether KDE's desktop is the session's: WAYLAND_DISPLAY set and
  // XDG_CURRENT_DESKTOP naming KDE. Asks nothing of the compositor.
  static bool There();

  void SetCursorPos(int32_t x, int32_t y) override;
  bool MoveBy(int32_t dx, int32_t dy) override;
  void InjectButton(int button, bool down) override;
  void Sleep(uint64_t milliseconds) override { wayland_.Sleep(milliseconds); }
  bool KeyEvent(std::string_view name, bool down) override;
  void Wheel(bool horizontal, int32_t notches) override;
  void Settle() override { wayland_.Roundtrip(); }
  bool GetScreenSize(int32_t& width, int32_t& height) override {
    return wayland_.GetScreenSize(width, height);
  }
  void WhenLost(std::function<void(const std::string& why)> last_words) override {
    wayland_.WhenLost(std::move(last_words));
  }
  // Through KWin's scripts, whose bus is reached when first asked.
  DesktopWindows* Windows() override;
  DesktopScreen* Screen() override { return describing_ ? nullptr : &screen_; }

  // The registry and keyboard listeners reach these.
  void GlobalAdded(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
  void GlobalRemoved(uint32_t name) { wayland_.Outputs().GlobalRemoved(name); }
  void SetCapabilities(uint32_t capabilities) { seat_capabilities_ = capabilities; }
  void TakeKeymap(int fd, uint32_t size);

 private:
  void Open();
  void MustPlay() const;

  bool describing_ = false;
  // Let go of in the reverse order: what plays first, the connection last.
  WaylandPlayback wayland_;
  Owned<wl_registry> registry_;
  Owned<wl_seat> seat_;
  uint32_t seat_version_ = 0;
  uint32_t seat_capabilities_ = 0;
  Owned<org_kde_kwin_fake_input> fake_input_;
  uint32_t fake_input_version_ = 0;
  Owned<wl_keyboard> keyboard_;
  SeatKeymap keymap_;
  HeldSet<int> buttons_down_;
  HeldSet<uint32_t> codes_down_;
  std::unique_ptr<KWinWindows> windows_;
  KWinScreen screen_;
};

}  // namespace tavilo
