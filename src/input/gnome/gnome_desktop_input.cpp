#include "input/gnome/gnome_desktop_input.h"

#include <chrono>
#include <thread>

#include "base/mouse_buttons.h"
#include "base/tavilo_error.h"
#include "input/evdev_buttons.h"
#include "input/key_names.h"

namespace tavilo {
GnomeDesktopInput::GnomeDesktopInput(DesktopNeed need) {
  // Without the extension a run plays on, with no stop key; a WINDOW line
  // says why it cannot be followed.
  try {
    extension_ = ShellExtension::Shared();
    sensing_ = std::make_unique<ShellSensing>(extension_);
    windows_ = std::make_unique<ShellWindows>(extension_);
  } catch (const TaviloError& error) {
    if (need == DesktopNeed::Sensing || need == DesktopNeed::Binding) throw;
    no_extension_ = error.what();
  }
  if (!seat_.HadDevices()) {
    session_.BringInDevices();
    seat_.WaitForDevices();
  }
}

void GnomeDesktopInput::WhenLost(std::function<void(const std::string& why)> last_words) {
  if (extension_ != nullptr) {
    std::function<void(const std::string&)> earlier = extension_->SwapLastWords(last_words);
    if (!last_words_set_) earlier_last_words_ = std::move(earlier);
    last_words_set_ = true;
  }
  session_.WhenLost(std::move(last_words));
}

GnomeDesktopInput::~GnomeDesktopInput() {
  if (last_words_set_) extension_->SwapLastWords(std::move(earlier_last_words_));
  // A run that ends early (an error, Ctrl+C) leaves nothing held.
  try {
    while (!keysyms_down_.Empty()) session_.Keysym(keysyms_down_.TakeLast(), false);
    while (!buttons_down_.Empty()) session_.Button(kEvdevButtons[buttons_down_.TakeLast()], false);
    session_.Flush();
  } catch (const TaviloError&) {
    // The bus is gone, and mutter let go of the session's devices with it.
  }
}

void GnomeDesktopInput::Sent() {
  if (batch_.Queued()) session_.Flush();
}

void GnomeDesktopInput::SetCursorPos(int32_t x, int32_t y) {
  double local_x = 0;
  double local_y = 0;
  const MutterMonitor* monitor = MonitorFor(session_.Monitors(), x, y, local_x, local_y);
  if (monitor == nullptr) return;
  session_.MoveTo(*monitor, local_x, local_y);
  Sent();
}

bool GnomeDesktopInput::MoveBy(int32_t dx, int32_t dy) {
  session_.MoveBy(dx, dy);
  Sent();
  return true;
}

void GnomeDesktopInput::InjectButton(int button, bool down) {
  if (button < 0 || button >= kMouseButtonCount) return;
  session_.Button(kEvdevButtons[button], down);
  buttons_down_.Note(button, down);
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
  keysyms_down_.Note(keysym, down);
  Sent();
  return true;
}

// The wait watches mutter through the seat's connection: a compositor that
// goes away ends it at once, in Tavilo's words, not when the next call
// finds its service gone.
void GnomeDesktopInput::Sleep(uint64_t milliseconds) {
  batch_.Sent();
  session_.Flush();
  if (!seat_.WaitUntil(sleep_schedule_.End(std::chrono::steady_clock::now(), milliseconds))) {
    session_.Lost("the Wayland compositor went away");
  }
}

void GnomeDesktopInput::Settle() {
  batch_.Sent();
  session_.Settle();
}

DesktopScreen* GnomeDesktopInput::Screen() {
  if (!screen_tried_) {
    screen_tried_ = true;
    try {
      screen_ = std::make_unique<PipeWireScreen>(session_.Monitors());
    } catch (const TaviloError&) {
      // Without PipeWire, or streams that show nothing, looks are passed
      // as on a desktop that cannot read its screen.
    }
  }
  return screen_.get();
}

bool GnomeDesktopInput::GetScreenSize(int32_t& width, int32_t& height) {
  return LayoutExtent(session_.Monitors(), width, height);
}

}  // namespace tavilo
