/*
 * Plays input on KDE by sending requests to KWin's fake input over a Wayland connection. The
 * constructor listens to the registry, and Open then waits for the globals, authenticates, waits
 * for the seat's devices and fetches the keymap, each step needing the one before. Opened for
 * describing, it stops after the globals, and the playing methods refuse through MustPlay. Keys
 * and buttons sent down are noted in codes_down_ and buttons_down_, which the destructor empties
 * by sending releases.
 */
#include "input/kde/kde_desktop_input.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/mouse_buttons.h"
#include "base/tavilo_error.h"
#include "fake-input-client-protocol.h"
#include "input/evdev_buttons.h"
#include "input/kde/kde_permission.h"
#include "input/key_names.h"
#include "input/wayland/seat_watch.h"
#include "input/wayland/wayland_wait.h"

namespace tavilo {
namespace {

using Desktop = KdeDesktopInput;

// A wheel's notch as a distance, as a mouse wheel reports it.
constexpr double kNotchDistance = 15;
// The fake input's first version that places the pointer, and the first
// that types keys.
constexpr uint32_t kAbsoluteVersion = 3;
// Also the highest version bound: if KWin offers 5, GlobalAdded still binds 4.
constexpr uint32_t kKeysVersion = 4;

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  static_cast<Desktop*>(data)->GlobalAdded(registry, name, interface, version);
}
void OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
  static_cast<Desktop*>(data)->GlobalRemoved(name);
}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnCapabilities(void* data, wl_seat*, uint32_t capabilities) {
  static_cast<Desktop*>(data)->SetCapabilities(capabilities);
}
// libwayland aborts on an event whose listener entry is null, so events of no interest still need
// an empty handler, here and for the keyboard.
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {OnCapabilities, OnSeatName};

// The descriptor belongs to the receiver, so it is closed whatever the format; otherwise each
// keymap sent would leak one.
void OnKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    static_cast<Desktop*>(data)->TakeKeymap(fd, size);
  }
  ::close(fd);
}
void OnEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void OnLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnEnter,     OnLeave,
                                                OnKey,    OnModifiers, OnRepeatInfo};

bool Named(const char* value, const char* name) {
  // XDG_CURRENT_DESKTOP is a list: "KDE", or "ubuntu:KDE".
  const std::string list = value != nullptr ? value : "";
  size_t start = 0;
  while (start <= list.size()) {
    // For "ubuntu:KDE" the first entry runs from 0 to 6 and the next starts at 7; no colon
    // follows, so its end is held to the length, 10, and "KDE" is compared whole. The start then
    // becomes 11 and the loop would end.
    const size_t end = std::min(list.find(':', start), list.size());
    if (list.compare(start, end - start, name) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

template <>
void Release<org_kde_kwin_fake_input>::operator()(org_kde_kwin_fake_input* handle) const {
  org_kde_kwin_fake_input_destroy(handle);
}
template <>
void Release<wl_keyboard>::operator()(wl_keyboard* handle) const {
  // The release request exists only from version 3 of the interface; on an older seat just the
  // client's side of the object can be destroyed.
  if (wl_keyboard_get_version(handle) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
    wl_keyboard_release(handle);
  } else {
    wl_keyboard_destroy(handle);
  }
}

// Judges by the environment alone and connects to nothing, so a true here does not promise that
// the constructor succeeds. An empty WAYLAND_DISPLAY counts as unset.
bool KdeDesktopInput::There() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  return display != nullptr && *display != '\0' && Named(std::getenv("XDG_CURRENT_DESKTOP"), "KDE");
}

// Whatever fails on the way leaves nothing open: each object has its owner.
KdeDesktopInput::KdeDesktopInput(bool describing) : describing_(describing) {
  registry_.reset(wl_display_get_registry(wayland_.Display()));
  // The listener must be in place before Open dispatches events, or the announced globals would go
  // by unseen.
  wl_registry_add_listener(registry_.get(), &kRegistryListener, this);
  Open();
}

void KdeDesktopInput::Open() {
  wayland_.AwaitGlobals();
  if (describing_) return;
  // KWin hides its fake input from a program no desktop file grants it.
  if (fake_input_ == nullptr) {
    throw TaviloError(KdePermissionMissing("org_kde_kwin_fake_input", "X-KDE-Wayland-Interfaces"),
                      ErrorKind::Desktop);
  }
  if (fake_input_version_ < kAbsoluteVersion) {
    throw TaviloError("KWin's fake input is version " + std::to_string(fake_input_version_) +
                          ", which cannot place the pointer (Tavilo needs 3, Plasma 5.24 or later)",
                      ErrorKind::Desktop);
  }
  if (seat_ == nullptr) {
    throw TaviloError("the Wayland compositor " + WaylandCompositorName() + " has no seat",
                      ErrorKind::Desktop);
  }
  org_kde_kwin_fake_input_authenticate(fake_input_.get(), "Tavilo", "plays a recording");
  // Waits until KWin has handled the authentication, so that seat capabilities already sent in
  // reply are known before they are tested.
  wayland_.Roundtrip();
  // KWin adds the fake input's device to the seat; a seat that had none
  // tells its clients only then.
  if ((seat_capabilities_ & kSeatPointerAndKeyboard) != kSeatPointerAndKeyboard) {
    if (!AwaitSeatDevices(wayland_.Display(), seat_capabilities_)) wayland_.Lost();
  }
  // Asking for a keyboard on a seat that never had one is a protocol error, which would end the
  // connection.
  if ((seat_capabilities_ & WL_SEAT_CAPABILITY_KEYBOARD) != 0) {
    keyboard_.reset(wl_seat_get_keyboard(seat_.get()));
    wl_keyboard_add_listener(keyboard_.get(), &kKeyboardListener, this);
    // The keymap comes as an event after the keyboard is asked for; this round trip lets OnKeymap
    // load it before the first KeyEvent looks up a code.
    wayland_.Roundtrip();
  }
}

KdeDesktopInput::~KdeDesktopInput() {
  if (fake_input_ == nullptr || describing_) return;
  // A run that ends early (an error, Ctrl+C) leaves nothing held: KWin
  // keeps what a fake input that goes holds.
  while (!codes_down_.Empty()) {
    org_kde_kwin_fake_input_keyboard_key(fake_input_.get(), codes_down_.TakeLast(),
                                         WL_KEYBOARD_KEY_STATE_RELEASED);
  }
  while (!buttons_down_.Empty()) {
    org_kde_kwin_fake_input_button(fake_input_.get(), kEvdevButtons[buttons_down_.TakeLast()],
                                   WL_POINTER_BUTTON_STATE_RELEASED);
  }
  // Requests wait in the client's buffer, so without this the releases might never reach KWin
  // before the connection closes.
  FlushWayland(wayland_.Display());
}

void KdeDesktopInput::GlobalAdded(wl_registry* registry, uint32_t name, const char* interface,
                                  uint32_t version) {
  // Outputs take their globals first; of the rest, only the first seat and the first fake input
  // are bound.
  if (wayland_.Outputs().GlobalAdded(registry, name, interface, version)) return;
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && seat_ == nullptr) {
    // Version 5 is the cap because a higher one could send events that the listeners here have no
    // entry for.
    seat_version_ = std::min(version, 5u);
    seat_.reset(
        static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, seat_version_)));
    wl_seat_add_listener(seat_.get(), &kSeatListener, this);
  } else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 &&
             fake_input_ == nullptr && !describing_) {
    fake_input_version_ = std::min(version, kKeysVersion);
    fake_input_.reset(static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, fake_input_version_)));
  }
}

void KdeDesktopInput::TakeKeymap(int fd, uint32_t size) {
  void* text = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // A failed mapping leaves keymap_ as it was; OnKeymap closes the descriptor either way.
  if (text == MAP_FAILED) return;
  keymap_.Load(static_cast<const char*>(text), size);
  ::munmap(text, size);
}

// Each method that sends input calls this first, since fake_input_ is never bound when describing
// and would be null.
void KdeDesktopInput::MustPlay() const {
  if (describing_) {
    throw TaviloError("the KDE desktop was opened to describe the screen, not to play",
                      ErrorKind::Desktop);
  }
}

void KdeDesktopInput::SetCursorPos(int32_t x, int32_t y) {
  MustPlay();
  const WaylandOutputs::Extent layout = wayland_.Outputs().Layout();
  // With no output known there is no place to hold the pointer to, so the move is dropped without
  // an error.
  if (layout.Empty()) return;
  // A place beyond the layout is held to its edge.
  const int64_t inside_x = int64_t{layout.x} + WaylandOutputs::Inside(x, layout.x, layout.width);
  // The sum is taken in 64 bits so that the layout's origin plus an offset cannot overflow on the
  // way.
  const int64_t inside_y = int64_t{layout.y} + WaylandOutputs::Inside(y, layout.y, layout.height);
  org_kde_kwin_fake_input_pointer_motion_absolute(fake_input_.get(),
                                                  wl_fixed_from_int(static_cast<int>(inside_x)),
                                                  wl_fixed_from_int(static_cast<int>(inside_y)));
  wayland_.Sent();
}

bool KdeDesktopInput::MoveBy(int32_t dx, int32_t dy) {
  MustPlay();
  org_kde_kwin_fake_input_pointer_motion(fake_input_.get(), wl_fixed_from_int(dx),
                                         wl_fixed_from_int(dy));
  wayland_.Sent();
  return true;
}

void KdeDesktopInput::InjectButton(int button, bool down) {
  MustPlay();
  if (button < 0 || button >= kMouseButtonCount) return;
  // Noted before it is sent, so the destructor can release it. A repeated press is sent again but
  // noted once, and a button outside the range never gets in, which keeps the destructor's table
  // lookup within bounds.
  buttons_down_.Note(button, down);
  org_kde_kwin_fake_input_button(
      fake_input_.get(), kEvdevButtons[button],
      down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
  wayland_.Sent();
}

void KdeDesktopInput::Wheel(bool horizontal, int32_t notches) {
  MustPlay();
  // The product is a double, so a huge count cannot overflow an int: 3 notches give 45, and
  // 1,000,000 give 15,000,000, held to 8,000,000. Wayland's fixed-point numbers keep 8 bits for
  // the fraction and end near 8,388,608, so the limit still fits.
  const double distance = std::clamp(notches * kNotchDistance, -8000000.0, 8000000.0);
  org_kde_kwin_fake_input_axis(
      fake_input_.get(),
      horizontal ? WL_POINTER_AXIS_HORIZONTAL_SCROLL : WL_POINTER_AXIS_VERTICAL_SCROLL,
      wl_fixed_from_double(distance));
  wayland_.Sent();
}

bool KdeDesktopInput::KeyEvent(std::string_view name, bool down) {
  MustPlay();
  const xkb_keysym_t keysym = KeysymOfKeyName(name);
  // An unknown name is answered with false, even where the fake input is too old for keys; a known
  // key that cannot be typed throws. All of this comes before the key is noted, so a refused key
  // is never recorded as held.
  if (keysym == XKB_KEY_NoSymbol) return false;
  if (fake_input_version_ < kKeysVersion) {
    throw TaviloError("KWin's fake input is version " + std::to_string(fake_input_version_) +
                          ", which types no keys (Plasma 5.27 or later does)",
                      ErrorKind::Desktop);
  }
  const uint32_t code = keymap_.EvdevCodeFor(keysym);
  if (code == 0) {
    throw TaviloError("no key of KWin's keymap types the key '" + std::string(name) + "'");
  }
  codes_down_.Note(code, down);
  org_kde_kwin_fake_input_keyboard_key(
      fake_input_.get(), code,
      down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
  wayland_.Sent();
  return true;
}

DesktopWindows* KdeDesktopInput::Windows() {
  if (describing_) return nullptr;
  // Made at the first request and kept, so later calls give the same object, which this one owns.
  if (windows_ == nullptr) windows_ = std::make_unique<KWinWindows>();
  return windows_.get();
}

}  // namespace tavilo
