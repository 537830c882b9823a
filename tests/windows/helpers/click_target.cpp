// A small window for the Wine tests: it notes every mouse button press and
// release it receives, with the screen position, in clicks.txt, and the
// keys, characters, wheel turns and side buttons in desk.txt.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

FILE* g_log = nullptr;
FILE* g_desk = nullptr;

void NoteDesk(const char* what, long value) {
  std::fprintf(g_desk, "%s %ld\n", what, value);
  std::fflush(g_desk);
}

void Note(HWND window, const char* what, int button, LPARAM lparam) {
  POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  ::ClientToScreen(window, &point);
  std::fprintf(g_log, "%s %d %ld:%ld\n", what, button, point.x, point.y);
  std::fflush(g_log);
}

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      Note(window, "down", 1, lparam);
      return 0;
    case WM_LBUTTONUP:
      Note(window, "up", 1, lparam);
      return 0;
    case WM_MBUTTONDOWN:
      Note(window, "down", 2, lparam);
      return 0;
    case WM_MBUTTONUP:
      Note(window, "up", 2, lparam);
      return 0;
    case WM_RBUTTONDOWN:
      Note(window, "down", 3, lparam);
      return 0;
    case WM_RBUTTONUP:
      Note(window, "up", 3, lparam);
      return 0;
    case WM_KEYDOWN:
      NoteDesk("keydown", static_cast<long>(wparam));
      return 0;
    case WM_KEYUP:
      NoteDesk("keyup", static_cast<long>(wparam));
      return 0;
    case WM_CHAR:
      NoteDesk("char", static_cast<long>(wparam));
      return 0;
    case WM_MOUSEWHEEL:
      NoteDesk("wheel", static_cast<short>(HIWORD(wparam)));
      return 0;
    case WM_MOUSEHWHEEL:
      NoteDesk("hwheel", static_cast<short>(HIWORD(wparam)));
      return 0;
    case WM_XBUTTONDOWN:
      NoteDesk("xdown", HIWORD(wparam));
      return TRUE;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

// "X Y" on the command line places it elsewhere; "X Y minimised" starts it
// minimised there.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
  int x = 500;
  int y = 300;
  char state[16] = {};
  std::sscanf(command_line, "%d %d %15s", &x, &y, state);
  g_log = std::fopen("clicks.txt", "w");
  g_desk = std::fopen("desk.txt", "w");
  WNDCLASSW target{};
  target.lpfnWndProc = &TargetProc;
  target.hInstance = instance;
  target.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  target.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  target.lpszClassName = L"ClickTarget";
  ::RegisterClassW(&target);
  HWND window = ::CreateWindowExW(0, L"ClickTarget", L"ClickTarget", WS_POPUP | WS_VISIBLE, x, y,
                                  400, 300, nullptr, nullptr, instance, nullptr);
  ::ShowWindow(window, SW_SHOW);
  if (std::strcmp(state, "minimised") == 0) ::ShowWindow(window, SW_MINIMIZE);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}
