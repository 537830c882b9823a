// A window that reads the mouse as a game does inside Wine: raw input
// (WM_INPUT) registered for the mice with RIDEV_INPUTSINK, the motion added
// up and the left and right presses counted. After each input it writes
// "dx dy left right absolute" to the file it is given (replaced whole),
// "absolute" counting inputs that gave places.
//   raw_reader STATE_FILE
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct State {
  long dx = 0;
  long dy = 0;
  long left = 0;
  long right = 0;
  long absolute = 0;
} g_state;
std::wstring g_path;

void Save() {
  const std::wstring part = g_path + L".part";
  FILE* file = _wfopen(part.c_str(), L"w");
  if (file == nullptr) return;
  std::fprintf(file, "%ld %ld %ld %ld %ld\n", g_state.dx, g_state.dy, g_state.left, g_state.right,
               g_state.absolute);
  std::fclose(file);
  ::MoveFileExW(part.c_str(), g_path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

LRESULT CALLBACK OnMessage(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INPUT) {
    RAWINPUT raw{};
    UINT size = sizeof raw;
    if (::GetRawInputData(reinterpret_cast<HRAWINPUT>(l), RID_INPUT, &raw, &size,
                          sizeof(RAWINPUTHEADER)) != UINT(-1) &&
        raw.header.dwType == RIM_TYPEMOUSE) {
      const RAWMOUSE& mouse = raw.data.mouse;
      if (mouse.usFlags & MOUSE_MOVE_ABSOLUTE) {
        ++g_state.absolute;
      } else {
        g_state.dx += mouse.lLastX;
        g_state.dy += mouse.lLastY;
      }
      if (mouse.usButtonFlags & RI_MOUSE_LEFT_BUTTON_DOWN) ++g_state.left;
      if (mouse.usButtonFlags & RI_MOUSE_RIGHT_BUTTON_DOWN) ++g_state.right;
      Save();
    }
  }
  if (message == WM_DESTROY) ::PostQuitMessage(0);
  return ::DefWindowProcW(window, message, w, l);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  g_path = argv[1];
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = OnMessage;
  window_class.hInstance = instance;
  window_class.lpszClassName = L"RawReader";
  ::RegisterClassW(&window_class);
  HWND window = ::CreateWindowW(L"RawReader", L"RawReader", WS_OVERLAPPEDWINDOW, 300, 200, 300, 200,
                                nullptr, nullptr, instance, nullptr);
  ::ShowWindow(window, SW_SHOW);
  RAWINPUTDEVICE mice{0x01, 0x02, RIDEV_INPUTSINK, window};
  if (!::RegisterRawInputDevices(&mice, 1, sizeof mice)) return 1;
  Save();
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}
