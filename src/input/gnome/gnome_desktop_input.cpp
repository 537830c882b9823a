#include "input/gnome/gnome_desktop_input.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/mouse_buttons.h"
#include "base/tavilo_error.h"
#include "input/evdev_buttons.h"
#include "input/key_names.h"

namespace tavilo {
namespace {

// Calls go out in batches of this many, and at every wait and settle.
constexpr int kFlushEvery = 32;

// Notes `value` held (`down`) or let go in `held`.
template <typename Value>
void Note(std::vector<Value>& held, Value value, bool down) {
  const auto found = std::find(held.begin(), held.end(), value);
  if (down && found == held.end()) held.push_back(value);
  if (!down && found != held.end()) held.erase(found);
}

}  // namespace

GnomeDesktopInput::GnomeDesktopInput() {
  if (!seat_.HadDevices()) {
    session_.BringInDevices();
    seat_.WaitForDevices();
  }
}

GnomeDesktopInput::~GnomeDesktopInput() {
  // A run that ends early (an error, Ctrl+C) leaves nothing held.
  try {
    for (auto key = keysyms_down_.rbegin(); key != keysyms_down_.rend(); ++key) {
      session_.Keysym(*key, false);
    }
    for (const int button : buttons_down_) session_.Button(kEvdevButtons[button], false);
    session_.Flush();
  } catch (const TaviloError&) {
    // The bus is gone, and mutter let go of the session's devices with it.
  }
}

void GnomeDesktopInput::Sent() {
  if (++unflushed_ >= kFlushEvery) {
    unflushed_ = 0;
    session_.Flush();
  }
}

void GnomeDesktopInput::SetCursorPos(int32_t x, int32_t y) {
  double local_x = 0;
  double local_y = 0;
  const MutterMonitor* monitor = MonitorFor(session_.Monitors(), x, y, local_x, local_y);
  if (monitor == nullptr) return;
  session_.MoveTo(*monitor, local_x, local_y);
  Sent();
}

void GnomeDesktopInput::InjectButton(int button, bool down) {
  if (button < 0 || button >= kMouseButtonCount) return;
  session_.Button(kEvdevButtons[button], down);
  Note(buttons_down_, button, down);
  Sent();
}

void GnomeDesktopInput::Wheel(bool horizontal, int32_t notches) {
  if (notches == 0) return;
  session_.Wheel(horizontal ? 1 : 0, notches);
  Sent();
}

bool GnomeDesktopInput::KeyEvent(std::string_view name, bool down) {
  const uint32_t keysym = KeysymOfKeyName(name);
  if (keysym == 0) return false;
  session_.Keysym(keysym, down);
  Note(keysyms_down_, keysym, down);
  Sent();
  return true;
}

// The wait watches mutter through the seat's connection: a compositor that
// goes away ends it at once, in Tavilo's words, not when the next call
// finds its service gone.
void GnomeDesktopInput::Sleep(uint64_t milliseconds) {
  unflushed_ = 0;
  session_.Flush();
  if (!seat_.WaitUntil(sleep_schedule_.End(std::chrono::steady_clock::now(), milliseconds))) {
    session_.Lost("the Wayland compositor went away");
  }
}

void GnomeDesktopInput::Settle() {
  unflushed_ = 0;
  session_.Settle();
}

bool GnomeDesktopInput::GetScreenSize(int32_t& width, int32_t& height) {
  return LayoutExtent(session_.Monitors(), width, height);
}

}  // namespace tavilo
