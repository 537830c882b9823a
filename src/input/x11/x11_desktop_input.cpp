#include "input/x11/x11_desktop_input.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <iterator>
#include <thread>

#include "base/tavilo_error.h"
#include "input/mouse_buttons.h"

namespace tavilo {

X11DesktopInput::X11DesktopInput(const char* display_name) {
  display_ = XOpenDisplay(display_name);
  if (display_ == nullptr) {
    const char* name = display_name ? display_name : XDisplayName(nullptr);
    throw TaviloError(std::string("Cannot open the X11 display \"") + (name ? name : "") +
                      "\". Tavilo needs an X11 session (or XWayland) with DISPLAY set.");
  }
  int event_base = 0;
  int error_base = 0;
  int major = 2;
  int minor = 2;
  if (!XQueryExtension(display_, "XInputExtension", &xi_opcode_, &event_base, &error_base) ||
      XIQueryVersion(display_, &major, &minor) != Success || major < 2) {
    XCloseDisplay(display_);
    throw TaviloError("The X11 display has no XInput 2; Tavilo cannot read the mouse buttons.");
  }
  int test_event_base, test_error_base, test_major, test_minor;
  if (!XTestQueryExtension(display_, &test_event_base, &test_error_base, &test_major,
                           &test_minor)) {
    XCloseDisplay(display_);
    throw TaviloError("The X11 display has no XTest; Tavilo cannot play the mouse back.");
  }
  root_ = DefaultRootWindow(display_);
  connection_ = XGetXCBConnection(display_);
  f6_keycode_ = XKeysymToKeycode(display_, XK_F6);
  f9_keycode_ = XKeysymToKeycode(display_, XK_F9);

  SelectRawEvents(true);
  XSync(display_, False);
  // What is held already; from here on the raw events tell.
  QueryHeldKeys();
}

// Master devices only: with every device selected each press would arrive
// twice (slave and master) and the toggle would never flip.
void X11DesktopInput::SelectRawEvents(bool with_motion) {
  unsigned char mask_bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(mask_bits, XI_RawButtonPress);
  XISetMask(mask_bits, XI_RawButtonRelease);
  XISetMask(mask_bits, XI_RawKeyPress);
  XISetMask(mask_bits, XI_RawKeyRelease);
  if (with_motion) XISetMask(mask_bits, XI_RawMotion);
  XIEventMask mask;
  mask.deviceid = XIAllMasterDevices;
  mask.mask_len = sizeof mask_bits;
  mask.mask = mask_bits;
  XISelectEvents(display_, root_, &mask, 1);
  motion_selected_ = with_motion;
}

X11DesktopInput::~X11DesktopInput() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

// The buttons take the first places, in the order of kMouseButtons.
int X11DesktopInput::TrackedIndex(int virtual_key) {
  for (int i = 0; i < kMouseButtonCount; ++i) {
    if (kMouseButtons[i].virtual_key == virtual_key) return i;
  }
  if (virtual_key == VK_F6) return kF6;
  if (virtual_key == VK_F9) return kF9;
  return -1;
}

// The pointer is asked for while things change (every sample for
// kStillTime after the last change, which catches a warp by another client:
// warps make no raw motion), after raw motion, and when the last answer is
// older than kPositionMaxAge. A pointer still for longer so costs no round
// trip.
bool X11DesktopInput::GetCursorPos(CursorPoint& point) {
  if (!motion_selected_) {
    // Reading the pointer again after playing: motion is followed again,
    // and the position is asked for, since moves went unseen meanwhile.
    SelectRawEvents(true);
    position_known_ = false;
  }
  DrainRawEvents();
  const auto now = std::chrono::steady_clock::now();
  if (!position_known_ || pointer_moved_ || now - last_change_ < kStillTime ||
      now - position_time_ >= kPositionMaxAge) {
    QueryPosition(now);
  }
  if (!position_known_) return false;
  point = position_;
  return true;
}

void X11DesktopInput::QueryPosition(std::chrono::steady_clock::time_point now) {
  Window root, child;
  int root_x, root_y, window_x, window_y;
  unsigned int buttons;
  pointer_moved_ = false;
  position_time_ = now;
  last_read_ = now;  // the answer's round trip reads what came before it
  const bool was_known = position_known_;
  const CursorPoint before = position_;
  position_known_ = XQueryPointer(display_, root_, &root, &child, &root_x, &root_y, &window_x,
                                  &window_y, &buttons);
  position_ = {root_x, root_y};
  if (position_known_ && (!was_known || before.x != root_x || before.y != root_y)) {
    last_change_ = now;
  }
}

int X11DesktopInput::ActivityDescriptor() const {
  return ConnectionNumber(display_);
}

// Called after each tick, whose sample is fresh, and by a sleeping
// recording's probe, whose last look is a probe interval old: half of
// kPositionMaxAge tells the two apart whatever the timers' jitter.
bool X11DesktopInput::Still() {
  const auto now = std::chrono::steady_clock::now();
  const bool look = now - position_time_ >= kPositionMaxAge / 2;
  if (look) QueryPosition(now);
  // Everything that came, also along with the answer, is taken in: a
  // recording that goes to sleep now must find the connection empty.
  DrainRawEvents();
  if (pointer_moved_ && !look) QueryPosition(now);
  return now - last_change_ >= kStillTime;
}

void X11DesktopInput::Sync() {
  XSync(display_, False);
  last_read_ = std::chrono::steady_clock::now();
  DrainRawEvents();
}

void X11DesktopInput::QueryHeldKeys() {
  char keys[32];
  XQueryKeymap(display_, keys);
  const auto key_down = [&keys](unsigned char code) {
    return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
  };
  held_[kF6] = key_down(f6_keycode_);
  held_[kF9] = key_down(f9_keycode_);
  Window root, child;
  int root_x, root_y, window_x, window_y;
  unsigned int buttons = 0;
  XQueryPointer(display_, root_, &root, &child, &root_x, &root_y, &window_x, &window_y, &buttons);
  // The pointer's state has a bit for each of the buttons 1 to 5.
  for (int i = 0; i < kMouseButtonCount; ++i) {
    const int number = kMouseButtons[i].x11_button;
    held_[i] = number <= 5 && (buttons & (Button1Mask << (number - 1))) != 0;
  }
  // Events that came before the answers are already counted in them.
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
  }
}

void X11DesktopInput::DrainRawEvents() {
  const auto now = std::chrono::steady_clock::now();
  if (slept_) {
    // A non-blocking read does not always take in what came during a long
    // sleep (a key held meanwhile was seen a line late); a round trip does:
    // every event the server made before answering is in the queue after.
    XSync(display_, False);
    slept_ = false;
    last_read_ = now;
  } else if (now - last_read_ >= kReadInterval) {
    XPending(display_);  // reads what the server has sent
    last_read_ = now;
  }
  while (XEventsQueued(display_, QueuedAlready) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    XGenericEventCookie* cookie = &event.xcookie;
    if (cookie->type != GenericEvent || cookie->extension != xi_opcode_) continue;
    if (cookie->evtype == XI_RawMotion) {
      pointer_moved_ = true;  // its data is not needed, and not fetched
      last_change_ = now;
      continue;
    }
    if (!XGetEventData(display_, cookie)) continue;
    const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
    const bool button =
        cookie->evtype == XI_RawButtonPress || cookie->evtype == XI_RawButtonRelease;
    const bool press = cookie->evtype == XI_RawButtonPress || cookie->evtype == XI_RawKeyPress;
    int tracked = -1;
    if (button) {
      for (int i = 0; i < kMouseButtonCount; ++i) {
        if (raw->detail == kMouseButtons[i].x11_button) tracked = i;
      }
    } else {
      if (raw->detail == f6_keycode_) tracked = kF6;
      if (raw->detail == f9_keycode_) tracked = kF9;
    }
    if (tracked >= 0) {
      last_change_ = now;
      if (press) toggles_[tracked] ^= 1;
      held_[tracked] = press;
    }
    XFreeEventData(display_, cookie);
  }
}

int16_t X11DesktopInput::GetKeyState(int virtual_key) {
  const int tracked = TrackedIndex(virtual_key);
  if (tracked < 0) return 0;
  DrainRawEvents();
  return held_[tracked] ? static_cast<int16_t>(-128 | toggles_[tracked]) : toggles_[tracked];
}

// Playing does not follow raw motion: the server would send back every
// motion injected here, and reading them would cost as much as sending.
void X11DesktopInput::SetCursorPos(int32_t x, int32_t y) {
  if (motion_selected_) SelectRawEvents(false);
  // Through XCB on the same connection: a flush is one write, where Xlib's
  // also tries to read.
  xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                      static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
  xcb_flush(connection_);
}

void X11DesktopInput::mouse_event(uint32_t flags) {
  for (const MouseButton& button : kMouseButtons) {
    if (flags != button.down_flag && flags != button.up_flag) continue;
    xcb_test_fake_input(
        connection_, flags == button.down_flag ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE,
        static_cast<uint8_t>(button.x11_button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(connection_);
  }
}

void X11DesktopInput::Sleep(uint32_t milliseconds) {
  std::this_thread::sleep_until(
      sleep_schedule_.End(std::chrono::steady_clock::now(), milliseconds));
  slept_ = true;
}

}  // namespace tavilo
