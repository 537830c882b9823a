/*
 * Collects keyboard, wheel and side button events from system-wide hooks into a queue that the
 * owner empties with Take. The constructor starts a thread that installs the hooks and pumps
 * messages; Windows calls the hook procedures on that thread, and they reach the instance through
 * g_hooks. The queue is shared between the two threads under mutex_, while keys_down_ is touched
 * only by the keyboard hook.
 */
#include "input/win32/low_level_hooks.h"

#include <algorithm>
#include <condition_variable>

#include "base/mouse_buttons.h"
#include "input/key_names.h"
#include "input/win32/win32_buttons.h"

namespace tavilo {
namespace {

// A hook procedure gets no pointer of the caller's, so the instance has to be found through a
// global.
LowLevelHooks* g_hooks = nullptr;

// The name of a key from its virtual key; the numeric keypad's Enter is
// Return with the extended flag.
std::string NameOfKey(DWORD virtual_key, bool extended) {
  if (virtual_key == VK_RETURN && extended) return "KP_Enter";
  for (size_t i = 0; i < kKeyNameCount; ++i) {
    // KP_Enter is passed over here because it shares VK_RETURN with Return; without this the plain
    // key could come out under the keypad's name.
    if (kKeyNames[i].virtual_key == static_cast<int>(virtual_key) &&
        std::string_view(kKeyNames[i].name) != "KP_Enter") {
      return kKeyNames[i].name;
    }
  }
  return {};
}

}  // namespace

LowLevelHooks::LowLevelHooks(bool keys, bool wheel) : keys_(keys), wheel_(wheel) {
  // Set before the thread starts, so that the first hook call already finds the instance.
  g_hooks = this;
  std::mutex started_mutex;
  std::condition_variable started;
  bool ready = false;
  thread_ = std::thread([&] {
    MSG message;
    // Makes the thread's message queue before anyone posts to it.
    ::PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    HHOOK keyboard = keys_ ? ::SetWindowsHookExW(WH_KEYBOARD_LL, OnKeyboard, instance, 0) : nullptr;
    HHOOK mouse = wheel_ ? ::SetWindowsHookExW(WH_MOUSE_LL, OnMouse, instance, 0) : nullptr;
    {
      std::lock_guard<std::mutex> lock(started_mutex);
      thread_id_ = ::GetCurrentThreadId();
      ready = true;
    }
    started.notify_one();
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
    if (keyboard != nullptr) ::UnhookWindowsHookEx(keyboard);
    if (mouse != nullptr) ::UnhookWindowsHookEx(mouse);
  });
  std::unique_lock<std::mutex> lock(started_mutex);
  // Waits until the thread has stored thread_id_, which the destructor needs to post WM_QUIT. The
  // predicate also covers a thread that was ready before this wait began.
  started.wait(lock, [&] { return ready; });
}

LowLevelHooks::~LowLevelHooks() {
  ::PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
  // The thread removes its hooks after its loop ends, so once it is joined no hook call can still
  // be using g_hooks.
  thread_.join();
  g_hooks = nullptr;
}

void LowLevelHooks::Note(InputEvent event) {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.push_back(std::move(event));
}

void LowLevelHooks::Take(std::vector<InputEvent>& events) {
  std::lock_guard<std::mutex> lock(mutex_);
  events.insert(events.end(), events_.begin(), events_.end());
  events_.clear();
}

// A held key repeats as presses without releases: one is noted.
LRESULT CALLBACK LowLevelHooks::OnKeyboard(int code, WPARAM message, LPARAM data) {
  if (code == HC_ACTION && g_hooks != nullptr) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool noted = g_hooks->keys_down_.Note(key->vkCode, down);
    // Only a press can be a repeat. A release goes through even when its press came before the
    // hooks were there.
    const bool repeat = down && !noted;
    std::string name = NameOfKey(key->vkCode, (key->flags & LLKHF_EXTENDED) != 0);
    if (!repeat && !name.empty()) {
      g_hooks->Note(
          {down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, std::move(name), 0, 0});
    }
  }
  return ::CallNextHookEx(nullptr, code, message, data);
}

// A notch is WHEEL_DELTA; Windows counts the vertical wheel positive away
// from the user, the lines towards.
LRESULT CALLBACK LowLevelHooks::OnMouse(int code, WPARAM message, LPARAM data) {
  if (code == HC_ACTION && g_hooks != nullptr) {
    const auto* mouse = reinterpret_cast<const MSLLHOOKSTRUCT*>(data);
    const auto delta = static_cast<short>(HIWORD(mouse->mouseData));
    switch (message) {
      case WM_MOUSEWHEEL:
        // One notch away from the user arrives as 120 and is noted as -1; two notches towards the
        // user, -240, as 2.
        g_hooks->Note({InputEvent::Kind::Wheel, {}, 0, -delta / WHEEL_DELTA});
        break;
      case WM_MOUSEHWHEEL:
        g_hooks->Note({InputEvent::Kind::HorizontalWheel, {}, 0, delta / WHEEL_DELTA});
        break;
      case WM_XBUTTONDOWN:
      case WM_XBUTTONUP:
        for (int i = 0; i < kMouseButtonCount; ++i) {
          // The data field tells the side buttons apart, as both send the same message; the
          // matching row's index becomes the event's button.
          if (IsSideButton(i) && kWin32Buttons[i].data == HIWORD(mouse->mouseData)) {
            g_hooks->Note({message == WM_XBUTTONDOWN ? InputEvent::Kind::ButtonDown
                                                     : InputEvent::Kind::ButtonUp,
                           {},
                           i,
                           0});
          }
        }
        break;
      default:
        break;
    }
  }
  // Passing the call on lets other hooks, and then the program in front, still get the input.
  return ::CallNextHookEx(nullptr, code, message, data);
}

}  // namespace tavilo
