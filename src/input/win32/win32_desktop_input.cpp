#include "input/win32/win32_desktop_input.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "input/key_names.h"
#include "input/win32/low_level_hooks.h"
#include "input/win32/raw_mouse.h"
#include "input/win32/win32_buttons.h"

namespace tavilo {

bool Win32DesktopInput::GetCursorPos(CursorPoint& point) {
  POINT position{point.x, point.y};
  const bool ok = ::GetCursorPos(&position) != FALSE;
  if (ok) point = {position.x, position.y};
  return ok;
}

Win32DesktopInput::Win32DesktopInput(bool console) : console_(console) {}

Win32DesktopInput::~Win32DesktopInput() = default;

void Win32DesktopInput::FollowMotion() {
  if (raw_mouse_ == nullptr) raw_mouse_ = std::make_unique<RawMouse>();
  raw_mouse_->Take();  // what came before is not counted
}

TakenMotion Win32DesktopInput::TakeMotion() {
  return raw_mouse_ != nullptr ? raw_mouse_->Take() : TakenMotion{};
}

// Windows keeps the parity of the presses as a key state's low bit.
PressState Win32DesktopInput::StateOf(int virtual_key) {
  if (!console_) {
    const SHORT state = ::GetKeyState(virtual_key);
    return {state < 0, static_cast<uint32_t>(state & 1)};
  }
  if (virtual_key < 0 || virtual_key > 255) return {};
  const SHORT state = ::GetAsyncKeyState(virtual_key);
  const bool down = (state & 0x8000) != 0;
  const bool pressed_since = (state & 1) != 0;
  if ((down && !was_down_[virtual_key]) || (!down && pressed_since)) ++presses_[virtual_key];
  was_down_[virtual_key] = down;
  return {down, presses_[virtual_key]};
}

PressState Win32DesktopInput::ButtonState(int button) {
  return StateOf(kWin32Buttons[button].virtual_key);
}

PressState Win32DesktopInput::KeyState(const KeyName& key) {
  return StateOf(key.virtual_key);
}

bool Win32DesktopInput::GetScreenSize(int32_t& width, int32_t& height) {
  width = ::GetSystemMetrics(SM_CXSCREEN);
  height = ::GetSystemMetrics(SM_CYSCREEN);
  return width > 0 && height > 0;
}

bool Win32DesktopInput::Read(int32_t x, int32_t y, int32_t width, int32_t height,
                             RgbImage& pixels) {
  if (width <= 0 || height <= 0) return false;
  HDC screen = ::GetDC(nullptr);
  if (screen == nullptr) return false;
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool read = false;
  if (memory != nullptr && bitmap != nullptr) {
    HGDIOBJ before = ::SelectObject(memory, bitmap);
    read = ::BitBlt(memory, 0, 0, width, height, screen, x, y, SRCCOPY) != 0;
    ::GdiFlush();
    if (read) {
      pixels.Resize(width, height);
      const auto* in = static_cast<const uint8_t*>(bits);  // blue, green, red, unused
      uint8_t* out = pixels.pixels.data();
      for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) {
        out[3 * i] = in[4 * i + 2];
        out[3 * i + 1] = in[4 * i + 1];
        out[3 * i + 2] = in[4 * i];
      }
    }
    ::SelectObject(memory, before);
  }
  if (bitmap != nullptr) ::DeleteObject(bitmap);
  if (memory != nullptr) ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return read;
}

void Win32DesktopInput::FollowEvents(bool keys, bool wheel) {
  hooks_.reset();
  if (keys || wheel) hooks_ = std::make_unique<LowLevelHooks>(keys, wheel);
}

void Win32DesktopInput::TakeEvents(std::vector<InputEvent>& events) {
  if (hooks_) hooks_->Take(events);
}

void Win32DesktopInput::SetCursorPos(int32_t x, int32_t y) {
  ::SetCursorPos(x, y);
}

// Relative motion, as a mouse sends it. The system's older acceleration
// (the mouse thresholds and speed, which Wine follows, raw input too)
// doubles a step longer than the first threshold, so a longer motion goes
// as steps within it, in one call: the program gets the distance.
bool Win32DesktopInput::MoveBy(int32_t dx, int32_t dy) {
  int mouse[3] = {};
  ::SystemParametersInfoW(SPI_GETMOUSE, 0, mouse, 0);
  const int64_t limit = mouse[2] > 0 && mouse[0] > 0 ? mouse[0] : 0;
  const int64_t longest = std::max(std::abs(int64_t{dx}), std::abs(int64_t{dy}));
  const int64_t count = limit > 0 ? std::max<int64_t>(1, (longest + limit - 1) / limit) : 1;
  std::vector<INPUT> inputs(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    // The parts add up to the distance exactly.
    const auto part = [&](int64_t distance) {
      return static_cast<LONG>(distance * (i + 1) / count - distance * i / count);
    };
    INPUT& input = inputs[static_cast<size_t>(i)];
    input.type = INPUT_MOUSE;
    input.mi.dx = part(dx);
    input.mi.dy = part(dy);
    input.mi.dwFlags = MOUSEEVENTF_MOVE;
  }
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  return true;
}

void Win32DesktopInput::InjectButton(int button, bool down) {
  const Win32Button& row = kWin32Buttons[button];
  ::mouse_event(down ? row.down_flag : row.up_flag, 0, 0, row.data, 0);
}

namespace {

// Keys whose scan code comes after the 0xE0 prefix.
bool IsExtendedKey(const KeyName& key) {
  const int vk = key.virtual_key;
  return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE || vk == VK_LWIN ||
         vk == VK_RWIN || vk == VK_APPS || vk == VK_RCONTROL || vk == VK_RMENU || vk == VK_DIVIDE ||
         vk == VK_NUMLOCK || std::string_view(key.name) == "KP_Enter";
}

}  // namespace

bool Win32DesktopInput::KeyEvent(std::string_view name, bool down) {
  const KeyName* key = FindKeyName(name);
  if (key == nullptr) return false;
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(key->virtual_key);
  input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(key->virtual_key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags =
      (down ? 0 : KEYEVENTF_KEYUP) | (IsExtendedKey(*key) ? KEYEVENTF_EXTENDEDKEY : 0);
  ::SendInput(1, &input, sizeof input);
  return true;
}

// A notch is WHEEL_DELTA; Windows counts the vertical wheel positive away
// from the user.
void Win32DesktopInput::Wheel(bool horizontal, int32_t notches) {
  const int64_t delta = int64_t{notches} * WHEEL_DELTA * (horizontal ? 1 : -1);
  ::mouse_event(horizontal ? MOUSEEVENTF_HWHEEL : MOUSEEVENTF_WHEEL, 0, 0,
                static_cast<DWORD>(static_cast<int32_t>(delta)), 0);
}

// Sleeps keep to a schedule (see SleepSchedule), so the time that playing a
// line and pumping messages takes between two pauses is not added to them.
// At the default timer resolution (about 15.6 ms) a Sleep(10) for a
// "PAUSE:0" line would last 15.6 ms and a recording would play half as slow
// again; 1 ms resolution while sleeping keeps the pauses as long as asked.
void Win32DesktopInput::Sleep(uint64_t milliseconds) {
  const auto now = SleepSchedule::Clock::now();
  const auto end = sleep_schedule_.End(now, milliseconds);
  if (end <= now) return;
  auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
  ::timeBeginPeriod(1);
  // A DWORD holds 49 days; a longer wait is slept in parts.
  for (; wait > 0; wait -= std::min<int64_t>(wait, INFINITE - 1)) {
    ::Sleep(static_cast<DWORD>(std::min<int64_t>(wait, INFINITE - 1)));
  }
  ::timeEndPeriod(1);
}

}  // namespace tavilo
