/*
 * Plays mouse and keyboard events into a Wayland compositor as requests on a virtual pointer and a
 * virtual keyboard, and reads the screen back through screencopy. The registry listener binds what
 * the compositor announces; Open then checks that the needed globals came, creates the two devices
 * and sends the first keymap, which has to precede any key. Pointer requests end with a frame and
 * go out through wayland_, which batches them. A key passes through the keymap for its code,
 * through keys_down_ for what is held, and through key_state_, from which the modifiers to send
 * are worked out.
 */
#include "input/wlroots/wlroots_desktop_input.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/mouse_buttons.h"
#include "base/tavilo_error.h"
#include "input/evdev_buttons.h"
#include "input/key_names.h"
#include "input/wayland/seat_watch.h"
#include "input/wayland/wayland_wait.h"
#include "screencopy-client-protocol.h"
#include "virtual-keyboard-client-protocol.h"
#include "virtual-pointer-client-protocol.h"

namespace tavilo {
namespace {

// A wheel's notch as a distance, as a mouse wheel reports it.
constexpr int kNotchDistance = 15;

using Desktop = WlrootsDesktopInput;

// libwayland calls back through plain functions, so `data` carries the object given to
// wl_registry_add_listener and the call is passed on to it.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  static_cast<Desktop*>(data)->GlobalAdded(registry, name, interface, version);
}
void OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
  static_cast<Desktop*>(data)->GlobalRemoved(name);
}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// Here `data` is the seat_capabilities_ field itself, not the desktop, so the field can change
// whenever events are dispatched.
void OnCapabilities(void* data, wl_seat*, uint32_t capabilities) {
  *static_cast<uint32_t*>(data) = capabilities;
}
// Does nothing, but the slot must be filled: libwayland aborts when an event meets a null handler.
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {OnCapabilities, OnSeatName};

// Whether the compositor's globals hold both protocols, asked on a
// connection of its own.
struct Offered {
  bool pointer = false;
  bool keyboard = false;
};
// Compares names only and binds nothing, so asking leaves no object behind on the compositor.
void OnOfferedGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  auto* offered = static_cast<Offered*>(data);
  if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    offered->pointer = true;
  }
  if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
    offered->keyboard = true;
  }
}
void OnOfferedRemove(void*, wl_registry*, uint32_t) {}

}  // namespace

template <>
void Release<wl_shm>::operator()(wl_shm* handle) const {
  wl_shm_destroy(handle);
}
template <>
void Release<zwlr_virtual_pointer_manager_v1>::operator()(
    zwlr_virtual_pointer_manager_v1* handle) const {
  zwlr_virtual_pointer_manager_v1_destroy(handle);
}
template <>
void Release<zwlr_virtual_pointer_v1>::operator()(zwlr_virtual_pointer_v1* handle) const {
  zwlr_virtual_pointer_v1_destroy(handle);
}
template <>
void Release<zwp_virtual_keyboard_manager_v1>::operator()(
    zwp_virtual_keyboard_manager_v1* handle) const {
  zwp_virtual_keyboard_manager_v1_destroy(handle);
}
template <>
void Release<zwp_virtual_keyboard_v1>::operator()(zwp_virtual_keyboard_v1* handle) const {
  zwp_virtual_keyboard_v1_destroy(handle);
}
template <>
void Release<zwlr_screencopy_manager_v1>::operator()(zwlr_screencopy_manager_v1* handle) const {
  zwlr_screencopy_manager_v1_destroy(handle);
}
// Drops one reference. The state holds its own reference to the keymap it was made from, so the
// keymap may be let go of first.
template <>
void Release<xkb_state>::operator()(xkb_state* handle) const {
  xkb_state_unref(handle);
}

// `why_not` is written only when the round trip did not finish. With no connection, or with a
// protocol lacking, the answer is false and the text stays as the caller left it.
bool WlrootsDesktopInput::There(std::string& why_not) {
  const Owned<wl_display> display = TryConnectWayland();
  if (display == nullptr) return false;
  Offered offered;
  static const wl_registry_listener listener = {OnOfferedGlobal, OnOfferedRemove};
  // Declared after `display` and `offered`, so it is destroyed before both: the listener never
  // outlives the struct it writes to, nor the proxy its connection.
  const Owned<wl_registry> registry(wl_display_get_registry(display.get()));
  wl_registry_add_listener(registry.get(), &listener, &offered);
  // The compositor announces its globals before it answers the sync of a round trip, so once this
  // is Done the two flags are final.
  const WaylandWait wait = RoundtripWithin(display.get(), kWaylandSilenceLimit);
  if (wait != WaylandWait::Done) why_not = WaylandUnanswered(wait);
  return wait == WaylandWait::Done && offered.pointer && offered.keyboard;
}

// Whatever fails on the way leaves nothing open: each object has its owner.
WlrootsDesktopInput::WlrootsDesktopInput(bool describing) : describing_(describing) {
  registry_.reset(wl_display_get_registry(wayland_.Display()));
  wl_registry_add_listener(registry_.get(), &kRegistryListener, this);
  Open();
}

void WlrootsDesktopInput::Open() {
  // The bindings are made by GlobalAdded while this waits; a manager still null afterwards is
  // taken as not offered.
  wayland_.AwaitGlobals();
  // The outputs are all it takes to say where the screen is.
  if (describing_) return;
  if (pointer_manager_ == nullptr || keyboard_manager_ == nullptr || seat_ == nullptr) {
    // Each name brings its own leading space, so any mix reads well: with the keyboard manager and
    // seat absent it gives " zwp_virtual_keyboard_manager_v1 wl_seat".
    const std::string missing =
        std::string(pointer_manager_ == nullptr ? " zwlr_virtual_pointer_manager_v1" : "") +
        (keyboard_manager_ == nullptr ? " zwp_virtual_keyboard_manager_v1" : "") +
        (seat_ == nullptr ? " wl_seat" : "");
    throw TaviloError("the Wayland compositor " + WaylandCompositorName() +
                          " lets no program play input: it lacks" + missing +
                          " (a wlroots compositor, such as sway, has them)",
                      ErrorKind::Desktop);
  }
  // Reading the screen is optional: if either global is absent, screen_copy_ stays null and
  // Screen() offers no screen, while playing still works.
  if (shm_ != nullptr && screencopy_manager_ != nullptr) {
    screen_copy_ =
        std::make_unique<ScreenCopy>(wayland_.Display(), screencopy_manager_.get(), shm_.get());
  }
  auto sway = std::make_unique<SwayWindows>();
  if (sway->Connected()) windows_ = std::move(sway);
  // Taken before the devices are created, because they can themselves give the seat these
  // capabilities, and a later look could not tell whether clients had already seen them.
  const uint32_t before = seat_capabilities_;
  pointer_.reset(
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointer_manager_.get(), seat_.get()));
  keyboard_.reset(zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboard_manager_.get(),
                                                                          seat_.get()));
  // The layout's keys go in before the first send, so that keymap already covers them and later
  // keys seldom need another.
  keymap_.AddLayout();
  SendKeymap();
  wayland_.Roundtrip();
  // Both capabilities must have been there: a seat that had just a pointer still waits, since its
  // clients have yet to take the keyboard.
  if ((before & kSeatPointerAndKeyboard) != kSeatPointerAndKeyboard) {
    wayland_.Flush();
    if (!AwaitSeatDevices(wayland_.Display(), seat_capabilities_)) wayland_.Lost();
    wayland_.Roundtrip();
  }
}

WlrootsDesktopInput::~WlrootsDesktopInput() = default;

void WlrootsDesktopInput::GlobalAdded(wl_registry* registry, uint32_t name, const char* interface,
                                      uint32_t version) {
  const auto is = [interface](const wl_interface& known) {
    return std::strcmp(interface, known.name) == 0;
  };
  // The first seat wins; a further one matches no branch and is ignored. Everything here binds
  // version 1, which any compositor announcing the global supports.
  if (is(wl_seat_interface) && seat_ == nullptr) {
    seat_.reset(static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1)));
    // Added straight after the bind, before events are dispatched again, so the seat's first
    // capabilities event is not missed.
    wl_seat_add_listener(seat_.get(), &kSeatListener, &seat_capabilities_);
  } else if (wayland_.Outputs().GlobalAdded(registry, name, interface, version)) {
  } else if (is(zwlr_virtual_pointer_manager_v1_interface)) {
    pointer_manager_.reset(static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1)));
  } else if (is(wl_shm_interface) && shm_ == nullptr) {
    shm_.reset(static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1)));
  } else if (is(zwlr_screencopy_manager_v1_interface)) {
    screencopy_manager_.reset(static_cast<zwlr_screencopy_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 1)));
  } else if (is(zwp_virtual_keyboard_manager_v1_interface)) {
    keyboard_manager_.reset(static_cast<zwp_virtual_keyboard_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1)));
  }
}

void WlrootsDesktopInput::GlobalRemoved(uint32_t name) {
  wayland_.Outputs().GlobalRemoved(name);
}

// Called first by each method that plays: when describing, Open returns before pointer_ and
// keyboard_ exist, and a request on a null proxy would crash.
void WlrootsDesktopInput::MustPlay() const {
  if (describing_) {
    throw TaviloError("the Wayland desktop was opened to describe the screen, not to play",
                      ErrorKind::Desktop);
  }
}

void WlrootsDesktopInput::SetCursorPos(int32_t x, int32_t y) {
  MustPlay();
  // The protocol takes a position together with the extent it is measured against, so origin and
  // size both matter: in a layout from -1920 to 1920, x = 0 is halfway along an extent of 3840.
  // With no layout there is nothing to measure against, and the move is dropped.
  const WaylandOutputs::Extent layout = wayland_.Outputs().Layout();
  if (layout.Empty()) return;
  // A place beyond the layout is held to its edge.
  zwlr_virtual_pointer_v1_motion_absolute(
      pointer_.get(), WaylandNow(), WaylandOutputs::Inside(x, layout.x, layout.width),
      WaylandOutputs::Inside(y, layout.y, layout.height), static_cast<uint32_t>(layout.width),
      static_cast<uint32_t>(layout.height));
  zwlr_virtual_pointer_v1_frame(pointer_.get());
  wayland_.Sent();
}

bool WlrootsDesktopInput::MoveBy(int32_t dx, int32_t dy) {
  MustPlay();
  // Wayland's fixed-point numbers have 8 fraction bits, so a dx of 3 travels as 768.
  zwlr_virtual_pointer_v1_motion(pointer_.get(), WaylandNow(), wl_fixed_from_int(dx),
                                 wl_fixed_from_int(dy));
  zwlr_virtual_pointer_v1_frame(pointer_.get());
  wayland_.Sent();
  return true;
}

void WlrootsDesktopInput::InjectButton(int button, bool down) {
  MustPlay();
  // Guards the index into kEvdevButtons; an unknown button is ignored without an error.
  if (button < 0 || button >= kMouseButtonCount) return;
  zwlr_virtual_pointer_v1_button(
      pointer_.get(), WaylandNow(), kEvdevButtons[button],
      down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
  zwlr_virtual_pointer_v1_frame(pointer_.get());
  wayland_.Sent();
}

void WlrootsDesktopInput::Wheel(bool horizontal, int32_t notches) {
  MustPlay();
  const uint32_t axis =
      horizontal ? WL_POINTER_AXIS_HORIZONTAL_SCROLL : WL_POINTER_AXIS_VERTICAL_SCROLL;
  // The product is made in 64 bits so that it cannot overflow, then held below the 8388607 that a
  // 24.8 fixed-point number can carry. 2 notches give 30; 600000 would give 9000000 and are held
  // to 8000000. The notch count itself is sent unclamped.
  const int32_t distance = static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{notches} * kNotchDistance, -8000000, 8000000));
  // The source describes the axis event of the same frame, so it goes before the frame that closes
  // the group.
  zwlr_virtual_pointer_v1_axis_source(pointer_.get(), WL_POINTER_AXIS_SOURCE_WHEEL);
  zwlr_virtual_pointer_v1_axis_discrete(pointer_.get(), WaylandNow(), axis,
                                        wl_fixed_from_int(distance), notches);
  zwlr_virtual_pointer_v1_frame(pointer_.get());
  wayland_.Sent();
}

// Needs screen_copy_, which callers are sure of when they come through Screen(), as that gives
// null without it.
bool WlrootsDesktopInput::Read(int32_t x, int32_t y, int32_t width, int32_t height,
                               RgbImage& pixels) {
  if (width <= 0 || height <= 0) return false;
  // Events still batched go out first, so the compositor has them before it is asked for the
  // picture.
  wayland_.Flush();
  pixels.Resize(width, height);
  // Each output gives the part of the rectangle it shows; a part that no
  // output shows stays black.
  const ScreenArea asked{x, y, int64_t{x} + width, int64_t{y} + height};
  for (const auto& output : wayland_.Outputs().All()) {
    // Right and bottom edges are 64-bit, since a position plus a size may pass the range of
    // int32_t.
    const ScreenArea part = asked.Within({output->x, output->y, int64_t{output->x} + output->width,
                                          int64_t{output->y} + output->height});
    if (part.Empty()) continue;
    // The part is in layout coordinates and is shifted twice: by the output's origin for the
    // source, by the rectangle's for the target. Reading 100 pixels from x = 1900 with an output
    // at 1920, its part 1920 to 2000 is copied from the output's column 0, 80 wide, to column 20
    // of `pixels`.
    const ScreenCopy::Result result = screen_copy_->Copy(
        {output->output.get(), output->width, output->height, output->transform},
        static_cast<int32_t>(part.left - output->x), static_cast<int32_t>(part.top - output->y),
        static_cast<int32_t>(part.right - part.left), static_cast<int32_t>(part.bottom - part.top),
        pixels, static_cast<int32_t>(part.left - x), static_cast<int32_t>(part.top - y));
    if (result == ScreenCopy::Result::kLost) wayland_.Lost();
    // `pixels` may by now hold the parts of earlier outputs, so its content is of no use after
    // false.
    if (result == ScreenCopy::Result::kFailed) return false;
  }
  return true;
}

bool WlrootsDesktopInput::KeyEvent(std::string_view name, bool down) {
  MustPlay();
  const xkb_keysym_t keysym = KeysymOfKeyName(name);
  if (keysym == XKB_KEY_NoSymbol) return false;
  bool added = false;
  // Asked with the keys held before this event. A held key keeps its code, so its release finds
  // the code its press used.
  const uint32_t code = keymap_.KeycodeFor(keysym, keys_down_.Values(), added);
  if (code == 0) throw TaviloError("No free keycode to type the key '" + std::string(name) + "'");
  // The compositor must have the grown keymap before a key uses the new code. It also goes before
  // Note, because SendKeymap presses the noted keys in the new state, and this key is pressed
  // there separately below.
  if (added) SendKeymap();
  keys_down_.Note(code, down);
  // The protocol takes evdev codes, which are 8 below XKB's: the A key is 38 in the keymap and
  // goes out as 30.
  zwp_virtual_keyboard_v1_key(
      keyboard_.get(), WaylandNow(), code - 8,
      down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
  // Follows the key locally so that SendModifiers can work out what it changed; hence the update
  // comes before the send.
  xkb_state_update_key(key_state_.get(), code, down ? XKB_KEY_DOWN : XKB_KEY_UP);
  SendModifiers();
  wayland_.Sent();
  return true;
}

void WlrootsDesktopInput::SendKeymap() {
  const std::string& text = keymap_.Text();
  if (text.empty()) return;  // no key yet (no XKB data): the first key sends it
  const int fd = memfd_create("tavilo-keymap", MFD_CLOEXEC);
  if (fd < 0) throw TaviloError("cannot hand the keymap to the compositor", ErrorKind::Desktop);
  const size_t size = text.size() + 1;  // with its NUL, as compositors read it
  size_t written = 0;
  // A write may take fewer bytes than asked, so it goes on from where the last one stopped until
  // the NUL is in too.
  while (written < size) {
    const ssize_t done = ::write(fd, text.c_str() + written, size - written);
    if (done <= 0) {
      ::close(fd);
      throw TaviloError("cannot hand the keymap to the compositor", ErrorKind::Desktop);
    }
    written += static_cast<size_t>(done);
  }
  zwp_virtual_keyboard_v1_keymap(keyboard_.get(), WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                 static_cast<uint32_t>(size));
  ::close(fd);  // the request holds its own copy
  // The new keymap's state holds the keys still down.
  key_state_.reset(xkb_state_new(keymap_.Compiled()));
  for (const uint32_t code : keys_down_.Values()) {
    xkb_state_update_key(key_state_.get(), code, XKB_KEY_DOWN);
  }
  // A client takes a new keymap with no modifiers; those of the keys held
  // go again before the next key.
  std::fill(std::begin(sent_modifiers_), std::end(sent_modifiers_), UINT32_MAX);
  // The UINT32_MAX values match no real set of modifiers, so this sends even when all four are
  // zero.
  SendModifiers();
}

void WlrootsDesktopInput::SendModifiers() {
  // There is no state until a first keymap has been sent.
  if (key_state_ == nullptr) return;
  const uint32_t now[4] = {
      xkb_state_serialize_mods(key_state_.get(), XKB_STATE_MODS_DEPRESSED),
      xkb_state_serialize_mods(key_state_.get(), XKB_STATE_MODS_LATCHED),
      xkb_state_serialize_mods(key_state_.get(), XKB_STATE_MODS_LOCKED),
      xkb_state_serialize_layout(key_state_.get(), XKB_STATE_LAYOUT_EFFECTIVE),
  };
  // Only changes are sent: pressing Shift_L turns the depressed mask from 0 to 1 and sends it,
  // typing a letter meanwhile sends nothing, and releasing Shift_L sends 0.
  if (std::equal(std::begin(now), std::end(now), std::begin(sent_modifiers_))) return;
  zwp_virtual_keyboard_v1_modifiers(keyboard_.get(), now[0], now[1], now[2], now[3]);
  std::copy(std::begin(now), std::end(now), std::begin(sent_modifiers_));
}

}  // namespace tavilo
