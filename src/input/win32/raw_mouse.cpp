/*
 * Sums the mouse's relative motion on a background thread until Take fetches and clears it. The
 * constructor's thread creates the window, registers for raw input and reports back before the
 * constructor goes on. WM_INPUT then reaches OnMessage, which finds the object through the
 * window's user data and hands the input to Note. Note and Take share motion_ under mutex_.
 */
#include "input/win32/raw_mouse.h"

#include <condition_variable>
#include <string>

#include "base/tavilo_error.h"

namespace tavilo {
namespace {

constexpr wchar_t kWindowClass[] = L"TaviloRawMouse";

}  // namespace

RawMouse::RawMouse() {
  std::mutex started_mutex;
  std::condition_variable started;
  bool ready = false;
  DWORD failure = 0;
  thread_ = std::thread([&] {
    MSG message;
    ::PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = OnMessage;
    window_class.hInstance = instance;
    window_class.lpszClassName = kWindowClass;
    ::RegisterClassExW(&window_class);  // fails harmlessly when it is already there
    HWND window = ::CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    instance, nullptr);
    // Messages sent while the window is being created come before this, which is why OnMessage
    // checks for null.
    if (window != nullptr) ::SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(this));
    RAWINPUTDEVICE mice{};
    mice.usUsagePage = 0x01;  // generic desktop
    mice.usUsage = 0x02;      // mouse
    mice.dwFlags = RIDEV_INPUTSINK;
    mice.hwndTarget = window;
    const bool registered =
        window != nullptr && ::RegisterRawInputDevices(&mice, 1, sizeof mice) != FALSE;
    {
      std::lock_guard<std::mutex> lock(started_mutex);
      failure = registered ? 0 : ::GetLastError();
      // A null window_ is how the constructor learns that the window or the registration failed.
      window_ = registered ? window : nullptr;
      thread_id_ = ::GetCurrentThreadId();
      ready = true;
    }
    started.notify_one();
    if (registered) {
      while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
      // Removing a registration requires a null target window, so both fields change before the
      // second call.
      mice.dwFlags = RIDEV_REMOVE;
      mice.hwndTarget = nullptr;
      ::RegisterRawInputDevices(&mice, 1, sizeof mice);
    }
    // A window can be destroyed only by the thread that created it, so this cannot move to the
    // destructor.
    if (window != nullptr) ::DestroyWindow(window);
  });
  std::unique_lock<std::mutex> lock(started_mutex);
  started.wait(lock, [&] { return ready; });
  if (window_ == nullptr) {
    lock.unlock();
    // A constructor that throws does not run its destructor, and destroying a thread still
    // joinable would end the program. The join returns because a failed registration skips the
    // message loop.
    thread_.join();
    throw TaviloError(
        "Windows refused to pass on the mouse's raw input (error " + std::to_string(failure) + ")",
        ErrorKind::Desktop);
  }
}

RawMouse::~RawMouse() {
  ::PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
  thread_.join();
}

TakenMotion RawMouse::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Copying and clearing under one lock means that no motion is lost or counted twice: reports of
  // 3 and -1 give 2, and the next call starts from zero.
  const TakenMotion taken = motion_;
  motion_ = {};
  return taken;
}

LRESULT CALLBACK RawMouse::OnMessage(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INPUT) {
    auto* self = reinterpret_cast<RawMouse*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr) self->Note(reinterpret_cast<HRAWINPUT>(l));
  }
  return ::DefWindowProcW(window, message, w, l);
}

// With MOUSE_MOVE_ABSOLUTE the values are places on a 0 to 65535 scale,
// not distances.
void RawMouse::Note(HRAWINPUT input) {
  RAWINPUT raw{};
  UINT size = sizeof raw;
  if (::GetRawInputData(input, RID_INPUT, &raw, &size, sizeof(RAWINPUTHEADER)) == UINT(-1) ||
      raw.header.dwType != RIM_TYPEMOUSE) {
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if ((raw.data.mouse.usFlags & MOUSE_MOVE_ABSOLUTE) != 0) {
    // The flag stays set until the next Take, and a place is never added to the distances.
    motion_.places = true;
    return;
  }
  motion_.dx += raw.data.mouse.lLastX;
  motion_.dy += raw.data.mouse.lLastY;
}

}  // namespace tavilo
