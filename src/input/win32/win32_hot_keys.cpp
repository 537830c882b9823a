/*
 * Registers hot keys for the calling thread and collects their presses from its message queue. The
 * system's id for a key is its index in virtual_keys_ plus one, so the list may only grow at its
 * end. Registrations and queue both belong to the thread, so one thread has to make, use and
 * destroy the object.
 */
#include "input/win32/win32_hot_keys.h"

#include <windows.h>

namespace tavilo {
namespace {

bool Held(int virtual_key) {
  return (::GetAsyncKeyState(virtual_key) & 0x8000) != 0;
}

}  // namespace

// Asking for a message makes the thread's queue, where WM_HOTKEY comes.
Win32HotKeys::Win32HotKeys() {
  MSG message;
  ::PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
}

Win32HotKeys::~Win32HotKeys() {
  for (size_t id = 0; id < virtual_keys_.size(); ++id) {
    ::UnregisterHotKey(nullptr, static_cast<int>(id + 1));
  }
}

DesktopHotKeys::Taking Win32HotKeys::Take(const KeyName& key, unsigned modifiers) {
  if (key.virtual_key == 0) return Taking::NoSuchKey;
  UINT flags = MOD_NOREPEAT;
  if (modifiers & kShiftModifier) flags |= MOD_SHIFT;
  if (modifiers & kControlModifier) flags |= MOD_CONTROL;
  if (modifiers & kAltModifier) flags |= MOD_ALT;
  if (modifiers & kSuperModifier) flags |= MOD_WIN;
  const int id = static_cast<int>(virtual_keys_.size() + 1);
  if (!::RegisterHotKey(nullptr, id, flags, static_cast<UINT>(key.virtual_key))) {
    return Taking::HeldElsewhere;
  }
  // Stored only once registered, so a refused key uses up no id and the next attempt tries the
  // same one.
  virtual_keys_.push_back(key.virtual_key);
  return Taking::Taken;
}

std::vector<int> Win32HotKeys::TakePressed() {
  std::vector<int> pressed;
  MSG message;
  while (::PeekMessageW(&message, nullptr, WM_HOTKEY, WM_HOTKEY, PM_REMOVE)) {
    const int id = static_cast<int>(message.wParam) - 1;
    if (id >= 0 && id < static_cast<int>(virtual_keys_.size())) pressed.push_back(id);
  }
  return pressed;
}

bool Win32HotKeys::AnyHeld() {
  for (const int virtual_key : virtual_keys_) {
    if (Held(virtual_key)) return true;
  }
  // Modifiers count whether or not a registered hot key uses them.
  return Held(VK_SHIFT) || Held(VK_CONTROL) || Held(VK_MENU) || Held(VK_LWIN) || Held(VK_RWIN);
}

}  // namespace tavilo
