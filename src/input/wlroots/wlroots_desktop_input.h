#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/desktop_input.h"
#include "input/desktop_screen.h"
#include "input/held_set.h"
#include "input/owned.h"
#include "input/wayland/wayland_playback.h"
#include "input/wlroots/screen_copy.h"
#include "input/wlroots/sway_windows.h"
#include "input/wlroots/virtual_keymap.h"

struct wl_shm;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;
struct zwlr_screencopy_manager_v1;

namespace tavilo {

// How this desktop's protocol objects go (wlroots_desktop_input.cpp).
template <>
void Release<wl_shm>::operator()(wl_shm* handle) const;
template <>
void Release<zwlr_virtual_pointer_manager_v1>::operator()(
    zwlr_virtual_pointer_manager_v1* handle) const;
template <>
void Release<zwlr_virtual_pointer_v1>::operator()(zwlr_virtual_pointer_v1* handle) const;
template <>
void Release<zwp_virtual_keyboard_manager_v1>::operator()(
    zwp_virtual_keyboard_manager_v1* handle) const;
template <>
void Release<zwp_virtual_keyboard_v1>::operator()(zwp_virtual_keyboard_v1* handle) const;
template <>
void Release<zwlr_screencopy_manager_v1>::operator()(zwlr_screencopy_manager_v1* handle) const;
template <>
void Release<xkb_state>::operator()(xkb_state* handle) const;

// Playback on a wlroots compositor (sway, river, labwc, Wayfire, Hyprland)
// through its virtual pointer and virtual keyboard. It can only play: no
// Wayland compositor lets a client read the pointer or the keys it does not
// own, so it reads no state.
//
// One virtual pointer and one virtual keyboard serve the whole run (the seat
// has them for as long as it lives; a seat that had none gives its clients
// a moment to take them). Places are layout coordinates: a move is absolute over
// the bounding box of every output's logical place, so layouts that do not
// start at 0,0 and outputs side by side are reached. The keyboard types by a
// keymap of its own (VirtualKeymap) that grows as keys are met, and sends the
// modifiers as they change, since the compositor takes them from the client.
// Each event is followed by its frame. Events go out in small batches and
// before every wait, as the X11 desktop's do (WaylandPlayback); Settle is a
// round trip. Where
// the compositor offers its screen copy, the screen is read through it, a
// region of each output the rectangle meets.
class WlrootsDesktopInput : public DesktopInput, public DesktopScreen {
 public:
  // Connects to WAYLAND_DISPLAY. Throws TaviloError (ErrorKind::Desktop)
  // saying what is missing: the compositor, or one of the two protocols.
  // `describing`: the outputs only, no virtual pointer or keyboard on the
  // seat; it then plays nothing (DesktopNeed::Describing).
  explicit WlrootsDesktopInput(bool describing = false);
  ~WlrootsDesktopInput() override;
  WlrootsDesktopInput(const WlrootsDesktopInput&) = delete;
  WlrootsDesktopInput& operator=(const WlrootsDesktopInput&) = delete;

  // Whether the compositor of WAYLAND_DISPLAY offers both protocols;
  // `why_not` says so when it took the connection and did not answer.
  static bool There(std::string& why_not);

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
  // On sway, its windows (through its IPC); elsewhere none.
  DesktopWindows* Windows() override { return windows_.get(); }
  DesktopScreen* Screen() override { return screen_copy_ ? this : nullptr; }
  bool Read(int32_t x, int32_t y, int32_t width, int32_t height, RgbImage& pixels) override;

  // The registry listener reaches these.
  void GlobalAdded(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
  void GlobalRemoved(uint32_t name);

 private:
  // What the constructor does once the registry is asked for.
  void Open();
  // Throws when it was opened to describe the screen only.
  void MustPlay() const;
  bool describing_ = false;
  // Sends the keymap again (it grew) and the modifiers it leaves.
  void SendKeymap();
  void SendModifiers();

  // Let go of in the reverse order: what plays first, the connection last.
  WaylandPlayback wayland_;
  Owned<wl_registry> registry_;
  Owned<wl_seat> seat_;
  uint32_t seat_capabilities_ = 0;
  Owned<zwp_virtual_keyboard_manager_v1> keyboard_manager_;
  Owned<zwlr_virtual_pointer_manager_v1> pointer_manager_;
  Owned<wl_shm> shm_;
  Owned<zwlr_screencopy_manager_v1> screencopy_manager_;
  std::unique_ptr<ScreenCopy> screen_copy_;
  Owned<zwlr_virtual_pointer_v1> pointer_;
  // The compositor lets go of what a destroyed keyboard holds.
  Owned<zwp_virtual_keyboard_v1> keyboard_;
  VirtualKeymap keymap_;
  Owned<xkb_state> key_state_;
  HeldSet<uint32_t> keys_down_;  // keycodes, for the state of a new keymap
  uint32_t sent_modifiers_[4] = {0, 0, 0, 0};
  std::unique_ptr<SwayWindows> windows_;
};

}  // namespace tavilo
