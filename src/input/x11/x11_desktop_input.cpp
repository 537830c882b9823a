#include "input/x11/x11_desktop_input.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <thread>

#include "base/ascii_text.h"
#include "base/mouse_buttons.h"
#include "base/tavilo_error.h"
#include "input/key_names.h"
#include "input/x11/x11_connection.h"

namespace tavilo {
namespace {

// The table's spelling first (so "A" is the key of a, not the shifted
// symbol), then the name as written, then in lower case.
KeySym KeysymOfName(std::string_view name) {
  KeySym keysym = NoSymbol;
  for (const std::string& spelling :
       {CanonicalKeyName(name), std::string(name), LowerAsciiCopy(name)}) {
    if (keysym == NoSymbol) keysym = XStringToKeysym(spelling.c_str());
  }
  return keysym;
}

}  // namespace

void X11DesktopInput::WhenLost(std::function<void(const std::string& why)> last_words) {
  SayWhenTheConnectionBreaks(std::move(last_words));
}

X11DesktopInput::X11DesktopInput(const char* display_name) {
  display_ = OpenDisplayThatAnswers(display_name);
  if (display_ == nullptr) {
    const char* name = display_name ? display_name : XDisplayName(nullptr);
    throw TaviloError(CannotOpenDisplay(name), ErrorKind::Desktop);
  }
  SayWhenTheConnectionBreaks();
  int event_base = 0;
  int error_base = 0;
  int major = 2;
  int minor = 2;
  if (!XQueryExtension(display_, "XInputExtension", &xi_opcode_, &event_base, &error_base) ||
      XIQueryVersion(display_, &major, &minor) != Success || major < 2) {
    XCloseDisplay(display_);
    throw TaviloError("the X11 display has no XInput 2, which reads the mouse buttons",
                      ErrorKind::Desktop);
  }
  int test_event_base, test_error_base, test_major, test_minor;
  if (!XTestQueryExtension(display_, &test_event_base, &test_error_base, &test_major,
                           &test_minor)) {
    XCloseDisplay(display_);
    throw TaviloError("the X11 display has no XTest, which plays the mouse back",
                      ErrorKind::Desktop);
  }
  root_ = DefaultRootWindow(display_);
  root_width_ = DisplayWidth(display_, DefaultScreen(display_));
  root_height_ = DisplayHeight(display_, DefaultScreen(display_));
  connection_ = XGetXCBConnection(display_);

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
  if (display_ == nullptr) return;
  for (Lent& lent : lent_) lent.held = false;
  ReturnSpareKeycodes();
  XCloseDisplay(display_);
}

// The buttons take the first places, in the order of their ids; a key
// of the key-name table is found by its keysym's keycode. A key's place is
// found once: a sample reads the stop key every tick.
int X11DesktopInput::KeyPlace(const KeyName& key) {
  const auto known = key_places_.find(&key);
  if (known != key_places_.end()) return known->second;
  int place = -1;
  const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(key.name));
  if (code != 0) place = kFirstKey + code;
  if (place >= 0) asked_[place] = true;
  key_places_[&key] = place;
  return place;
}

std::string X11DesktopInput::KeyNameOf(unsigned char keycode) {
  const KeySym keysym = XkbKeycodeToKeysym(display_, keycode, 0, 0);
  const char* name = keysym == NoSymbol ? nullptr : XKeysymToString(keysym);
  if (name == nullptr) return {};
  // Letters are written in lower case, whatever the first level holds.
  return name[0] != '\0' && name[1] == '\0' ? LowerAsciiCopy(name) : std::string(name);
}

void X11DesktopInput::FollowEvents(bool keys, bool wheel) {
  DrainRawEvents();
  events_.clear();
  follow_keys_ = keys;
  follow_wheel_ = wheel;
}

void X11DesktopInput::TakeEvents(std::vector<InputEvent>& events) {
  DrainRawEvents();
  events.insert(events.end(), events_.begin(), events_.end());
  events_.clear();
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
// recording's probe, whose last reading is a probe interval old: half of
// kPositionMaxAge tells the two apart whatever the timers' jitter.
bool X11DesktopInput::Still() {
  const auto now = std::chrono::steady_clock::now();
  const bool due = now - position_time_ >= kPositionMaxAge / 2;
  if (due) QueryPosition(now);
  // Everything that came, also along with the answer, is taken in: a
  // recording that goes to sleep now must find the connection empty.
  DrainRawEvents();
  if (pointer_moved_ && !due) QueryPosition(now);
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
  for (int code = 1; code < 256; ++code) held_[kFirstKey + code] = key_down(code);
  Window root, child;
  int root_x, root_y, window_x, window_y;
  unsigned int buttons = 0;
  XQueryPointer(display_, root_, &root, &child, &root_x, &root_y, &window_x, &window_y, &buttons);
  // The pointer's state has a bit for each of the buttons 1 to 5.
  for (int i = 0; i < kMouseButtonCount; ++i) {
    const int number = kX11Buttons[i];
    held_[i] = number <= 5 && (buttons & (Button1Mask << (number - 1))) != 0;
  }
  // Events that came before the answers are already counted in them.
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
  }
}

namespace {

// Adds a raw motion's unaccelerated values to `x` and `y`. They are a
// compact array in the order of the mask's set bits: valuator 0 is x, 1 is y.
void AddRawMotion(const XIRawEvent& raw, double& x, double& y) {
  const double* value = raw.raw_values;
  for (int valuator = 0; valuator < raw.valuators.mask_len * 8 && valuator < 2; ++valuator) {
    if (!XIMaskIsSet(raw.valuators.mask, valuator)) continue;
    (valuator == 0 ? x : y) += *value++;
  }
}

}  // namespace

void X11DesktopInput::FollowMotion() {
  if (!motion_selected_) SelectRawEvents(true);
  // The selection reaches the server before anything counts, and what came
  // before it is taken in and left out.
  Sync();
  follow_motion_ = true;
  motion_x_ = motion_y_ = 0;
  motion_places_ = false;
}

TakenMotion X11DesktopInput::TakeMotion() {
  DrainRawEvents();
  const TakenMotion taken{motion_x_, motion_y_, motion_places_};
  motion_x_ = motion_y_ = 0;
  motion_places_ = false;
  return taken;
}

// A device unplugged since its motion came is no longer there to ask: the
// server's error is trapped (Xlib would end the recording with it), and its
// motion counts as distances.
bool X11DesktopInput::GivesPlaces(int device) {
  const auto known = gives_places_.find(device);
  if (known != gives_places_.end()) return known->second;
  bool places = false;
  int count = 0;
  XIDeviceInfo* info = nullptr;
  {
    const ErrorTrap trap;
    info = XIQueryDevice(display_, device, &count);
    if (trap.Caught()) {
      if (info != nullptr) XIFreeDeviceInfo(info);
      return false;
    }
  }
  if (info != nullptr && count > 0 &&
      std::string_view(info->name).find("XTEST") == std::string_view::npos) {
    for (int i = 0; i < info->num_classes; ++i) {
      if (info->classes[i]->type != XIValuatorClass) continue;
      const auto* valuator = reinterpret_cast<const XIValuatorClassInfo*>(info->classes[i]);
      if (valuator->number == 0) places = valuator->mode == XIModeAbsolute;
    }
  }
  if (info != nullptr) XIFreeDeviceInfo(info);
  gives_places_[device] = places;
  return places;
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
      pointer_moved_ = true;
      last_change_ = now;
      // Its data is fetched only for a recording of distances.
      if (follow_motion_ && XGetEventData(display_, cookie)) {
        const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
        if (GivesPlaces(raw->sourceid)) {
          motion_places_ = true;
        } else {
          AddRawMotion(*raw, motion_x_, motion_y_);
        }
        XFreeEventData(display_, cookie);
      }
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
        if (raw->detail == kX11Buttons[i]) tracked = i;
      }
      if (tracked >= 0 && IsSideButton(tracked) && follow_wheel_) {
        events_.push_back(
            {press ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp, {}, tracked, 0});
      }
      // Buttons 4 and 5 turn the vertical wheel (up, down), 6 and 7 the
      // horizontal one (left, right), a press a notch.
      if (press && raw->detail >= 4 && raw->detail <= 7 && follow_wheel_) {
        events_.push_back(
            {raw->detail <= 5 ? InputEvent::Kind::Wheel : InputEvent::Kind::HorizontalWheel,
             {},
             0,
             raw->detail % 2 == 0 ? -1 : 1});
        last_change_ = now;
      }
    } else if (raw->detail > 0 && raw->detail < 256) {
      tracked = kFirstKey + raw->detail;
      // A held key repeats as presses without releases: one is noted.
      if (follow_keys_ && press != held_[tracked]) {
        std::string name = KeyNameOf(static_cast<unsigned char>(raw->detail));
        if (!name.empty()) {
          events_.push_back(
              {press ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, std::move(name), 0, 0});
        }
      }
    }
    if (tracked >= 0) {
      if (tracked < kFirstKey || follow_keys_ || asked_[tracked]) last_change_ = now;
      if (press && !held_[tracked]) ++presses_[tracked];
      held_[tracked] = press;
    }
    XFreeEventData(display_, cookie);
  }
}

PressState X11DesktopInput::StateAt(int place) {
  if (place < 0) return {};
  DrainRawEvents();
  return {held_[place], presses_[place]};
}

PressState X11DesktopInput::ButtonState(int button) {
  return StateAt(button);
}

PressState X11DesktopInput::KeyState(const KeyName& key) {
  return StateAt(KeyPlace(key));
}

// Playing does not follow raw motion: the server would send back every
// motion injected here, and reading them would cost as much as sending.
void X11DesktopInput::SetCursorPos(int32_t x, int32_t y) {
  if (motion_selected_) SelectRawEvents(false);
  // Through XCB on the same connection. Moves in a row go out together: the
  // connection is flushed by the next button, key, wheel or sleep, by a
  // read, by Settle at the end of a run and whenever its buffer fills.
  // X takes 16-bit places: a place beyond the screen is held to its edge
  // rather than wrapped to the other side.
  const auto edge = [](int32_t value, int32_t size) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, 0, std::max(size - 1, 0)));
  };
  xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                      edge(x, root_width_), edge(y, root_height_), 0);
}

// XTest's relative motion, which the server does not accelerate: a
// program reading raw motion gets the distance. Its fields hold 16 bits, so
// a longer distance goes in parts.
bool X11DesktopInput::MoveBy(int32_t dx, int32_t dy) {
  if (motion_selected_) SelectRawEvents(false);
  while (dx != 0 || dy != 0) {
    const int16_t step_x = static_cast<int16_t>(std::clamp<int32_t>(dx, INT16_MIN, INT16_MAX));
    const int16_t step_y = static_cast<int16_t>(std::clamp<int32_t>(dy, INT16_MIN, INT16_MAX));
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 1, XCB_CURRENT_TIME, XCB_NONE, step_x,
                        step_y, 0);
    dx -= step_x;
    dy -= step_y;
  }
  return true;
}

void X11DesktopInput::InjectButton(int button, bool down) {
  if (button < 0 || button >= kMouseButtonCount) return;
  xcb_test_fake_input(connection_, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE,
                      static_cast<uint8_t>(kX11Buttons[button]), XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                      0);
  xcb_flush(connection_);
}

void X11DesktopInput::Sleep(uint64_t milliseconds) {
  xcb_flush(connection_);
  std::this_thread::sleep_until(
      sleep_schedule_.End(std::chrono::steady_clock::now(), milliseconds));
  slept_ = true;
}

unsigned char X11DesktopInput::KeycodeFor(unsigned long keysym) {
  for (Lent& lent : lent_) {
    if (lent.keysym == keysym) return lent.keycode;
  }
  const KeyCode code = XKeysymToKeycode(display_, keysym);
  if (code != 0 && XkbKeycodeToKeysym(display_, code, 0, 0) == keysym) return code;

  // A keycode with no symbol at all is spare.
  int first = 0;
  int last = 0;
  XDisplayKeycodes(display_, &first, &last);
  int per_code = 0;
  KeySym* map =
      XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1, &per_code);
  if (map == nullptr) return 0;
  unsigned char spare = 0;
  for (int code_index = last - first; code_index >= 0 && spare == 0; --code_index) {
    bool empty = true;
    for (int i = 0; i < per_code; ++i) empty = empty && map[code_index * per_code + i] == NoSymbol;
    const auto candidate = static_cast<unsigned char>(first + code_index);
    bool taken = false;
    for (const Lent& lent : lent_) taken = taken || lent.keycode == candidate;
    if (empty && !taken) spare = candidate;
  }
  XFree(map);
  if (spare == 0) return 0;
  KeySym symbols[2] = {keysym, keysym};
  XChangeKeyboardMapping(display_, spare, 2, symbols, 1);
  XSync(display_, False);
  lent_.push_back({keysym, spare, false});
  return spare;
}

void X11DesktopInput::ReturnSpareKeycodes() {
  bool changed = false;
  for (auto lent = lent_.begin(); lent != lent_.end();) {
    if (lent->held) {
      ++lent;
      continue;
    }
    KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(display_, lent->keycode, 2, none, 1);
    lent = lent_.erase(lent);
    changed = true;
  }
  if (changed) XSync(display_, False);
}

bool X11DesktopInput::KeyEvent(std::string_view name, bool down) {
  const KeySym keysym = KeysymOfName(name);
  if (keysym == NoSymbol) return false;
  const unsigned char code = KeycodeFor(keysym);
  if (code == 0) {
    throw TaviloError("No free keycode to type the key '" + std::string(name) + "'");
  }
  xcb_test_fake_input(connection_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME,
                      XCB_NONE, 0, 0, 0);
  xcb_flush(connection_);
  for (Lent& lent : lent_) {
    if (lent.keycode == code) lent.held = down;
  }
  // A lent keycode goes back once its key is up; the server has the
  // release before the mapping changes, as both go through this connection.
  if (!down && !lent_.empty()) ReturnSpareKeycodes();
  return true;
}

// X11 turns the wheels with buttons: 4 up, 5 down, 6 left, 7 right, one
// press and release a notch.
void X11DesktopInput::Wheel(bool horizontal, int32_t notches) {
  const uint8_t button = static_cast<uint8_t>((horizontal ? 6 : 4) + (notches > 0 ? 1 : 0));
  for (int64_t left = notches > 0 ? int64_t{notches} : -int64_t{notches}; left > 0; --left) {
    xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                        0);
  }
  xcb_flush(connection_);
}

// The screen may have changed its size since the connection opened
// (xrandr): it is asked for whenever it matters.
void X11DesktopInput::ReadRootSize() {
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (XGetGeometry(display_, root_, &root, &x, &y, &width, &height, &border, &depth) != 0) {
    root_width_ = static_cast<int32_t>(width);
    root_height_ = static_cast<int32_t>(height);
  }
}

bool X11DesktopInput::GetScreenSize(int32_t& width, int32_t& height) {
  ReadRootSize();
  width = root_width_;
  height = root_height_;
  return true;
}

bool X11DesktopInput::Read(int32_t x, int32_t y, int32_t width, int32_t height, RgbImage& pixels) {
  if (width <= 0 || height <= 0) return false;
  // A part of the screen that is not there (it shrank since it was asked)
  // is none. The size's answer brings in the errors of what came before.
  ReadRootSize();
  if (x < 0 || y < 0 || int64_t{x} + width > root_width_ || int64_t{y} + height > root_height_) {
    return false;
  }
  XImage* image = nullptr;
  {
    const ErrorTrap trap;
    image = XGetImage(display_, root_, x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image != nullptr && trap.Caught()) {
      XDestroyImage(image);
      image = nullptr;
    }
  }
  if (image == nullptr) return false;
  // Each channel from its mask, as the server's visual lays them out.
  const auto channel = [](unsigned long pixel, unsigned long mask) -> uint8_t {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long top = mask >> shift;
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / top);
  };
  pixels.Resize(width, height);
  for (int32_t row = 0; row < height; ++row) {
    uint8_t* out = pixels.At(0, row);
    for (int32_t column = 0; column < width; ++column, out += 3) {
      const unsigned long pixel = XGetPixel(image, column, row);
      out[0] = channel(pixel, image->red_mask);
      out[1] = channel(pixel, image->green_mask);
      out[2] = channel(pixel, image->blue_mask);
    }
  }
  XDestroyImage(image);
  return true;
}

DesktopWindows* X11DesktopInput::Windows() {
  if (!windows_) {
    // What Xlib holds back goes out first, so both speak in order.
    XFlush(display_);
    windows_ = std::make_unique<X11DesktopWindows>(connection_, static_cast<uint32_t>(root_));
  }
  return windows_.get();
}

}  // namespace tavilo
