/*
 * Answers questions about the top-level windows of the desktop and brings one to the front,
 * keeping no state between calls: a window's id is its HWND as a number, turned back into a handle
 * for each request. The queries share one helper that fills in the client area in screen
 * coordinates, the class, the title and the ownership. Listing and describing by id also require
 * the window to be visible, and they alone set the minimised mark.
 */
#include "input/win32/win32_desktop_windows.h"

#include <windows.h>

#include <cwchar>

#include "base/win32/wide_text.h"

namespace tavilo {
namespace {

HWND HandleOf(uint64_t id) {
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(id));
}

// Returns false before anything is written to `window` when the client area cannot be read, as
// happens when the window has closed meanwhile.
bool DescribeHandle(HWND handle, DesktopWindow& window) {
  RECT client{};
  POINT origin{0, 0};
  if (!::GetClientRect(handle, &client) || !::ClientToScreen(handle, &origin)) return false;
  window.id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
  window.x = origin.x;
  window.y = origin.y;
  window.width = client.right - client.left;
  window.height = client.bottom - client.top;
  wchar_t class_name[256] = {};
  const int class_length = ::GetClassNameW(handle, class_name, 256);
  window.window_class = Narrow(std::wstring_view(class_name, class_length > 0 ? class_length : 0));
  // The reported length leaves out the terminating null, so a title of 5 characters gets a buffer
  // of 6 and is then cut to the 5 copied.
  std::wstring title(static_cast<size_t>(::GetWindowTextLengthW(handle)) + 1, L'\0');
  const int title_length = ::GetWindowTextW(handle, title.data(), static_cast<int>(title.size()));
  title.resize(title_length > 0 ? static_cast<size_t>(title_length) : 0);
  window.title = Narrow(title);
  DWORD process = 0;
  ::GetWindowThreadProcessId(handle, &process);
  window.own = process == ::GetCurrentProcessId() || handle == ::GetConsoleWindow();
  return true;
}

// The desktop, and the shell's windows that draw it, are no window of a
// recording's: one that names them could never play.
bool IsDesktop(HWND handle) {
  if (handle == ::GetDesktopWindow() || handle == ::GetShellWindow()) return true;
  // A longer class name is truncated to 15 characters, which can equal neither of the two shorter
  // names below.
  wchar_t name[16] = {};
  ::GetClassNameW(handle, name, 16);
  return std::wcscmp(name, L"Progman") == 0 || std::wcscmp(name, L"WorkerW") == 0;
}

// An open window of a recording's: shown, or minimised (marked: Activate
// restores it); never the desktop.
bool DescribeOpen(HWND handle, DesktopWindow& window) {
  if (!::IsWindowVisible(handle) || IsDesktop(handle) || !DescribeHandle(handle, window)) {
    return false;
  }
  // A minimised window still counts as visible to IsWindowVisible, so it passes the test above and
  // is told apart here.
  window.minimised = ::IsIconic(handle) != FALSE;
  return true;
}

BOOL CALLBACK AddOpen(HWND handle, LPARAM windows) {
  DesktopWindow window;
  if (DescribeOpen(handle, window)) {
    reinterpret_cast<std::vector<DesktopWindow>*>(windows)->push_back(std::move(window));
  }
  // TRUE keeps the enumeration going; FALSE would end the list at this window.
  return TRUE;
}

}  // namespace

std::vector<DesktopWindow> Win32DesktopWindows::OpenWindows() {
  std::vector<DesktopWindow> windows;
  ::EnumWindows(AddOpen, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

bool Win32DesktopWindows::Describe(uint64_t id, DesktopWindow& window) {
  const HWND handle = HandleOf(id);
  return ::IsWindow(handle) && DescribeOpen(handle, window);
}

bool Win32DesktopWindows::WindowAt(int32_t x, int32_t y, DesktopWindow& window) {
  const HWND at = ::WindowFromPoint(POINT{x, y});
  // The point may hit a child control, so the top-level window above it is looked up.
  const HWND root = at != nullptr ? ::GetAncestor(at, GA_ROOT) : nullptr;
  if (root == nullptr || IsDesktop(root)) return false;
  return DescribeHandle(root, window);
}

bool Win32DesktopWindows::FocusedWindow(DesktopWindow& window) {
  const HWND foreground = ::GetForegroundWindow();
  return foreground != nullptr && !IsDesktop(foreground) && DescribeHandle(foreground, window);
}

bool Win32DesktopWindows::IsActive(uint64_t id) {
  return ::GetForegroundWindow() == HandleOf(id);
}

void Win32DesktopWindows::Activate(uint64_t id) {
  const HWND handle = HandleOf(id);
  if (::IsIconic(handle)) ::ShowWindow(handle, SW_RESTORE);
  const DWORD own = ::GetCurrentThreadId();
  const HWND foreground = ::GetForegroundWindow();
  const DWORD other = foreground != nullptr ? ::GetWindowThreadProcessId(foreground, nullptr) : 0;
  // Only a different thread is joined, and only a join that succeeded is undone below.
  const bool joined = other != 0 && other != own && ::AttachThreadInput(own, other, TRUE);
  ::BringWindowToTop(handle);
  ::SetForegroundWindow(handle);
  if (joined) ::AttachThreadInput(own, other, FALSE);
}

}  // namespace tavilo
