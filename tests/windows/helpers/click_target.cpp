// A small window for the Wine tests: it notes every mouse button press and
// release it receives, with the screen position, in clicks.txt, and the
// keys, characters, wheel turns and side buttons in desk.txt. With "button
// BX BY" it draws a button of the looks' tests there (in its client area).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "support/look_pictures.h"

namespace {

FILE* g_log = nullptr;
FILE* g_desk = nullptr;
bool g_button = false;
int g_button_x = 0;
int g_button_y = 0;

// The white client area, and the button where asked.
void Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(window, &paint);
  tavilo::RgbImage canvas = tavilo::Canvas(400, 300, 255);
  if (g_button) tavilo::DrawButton(canvas, g_button_x, g_button_y, 0b101100111010);
  std::vector<uint8_t> bgr(canvas.pixels.size() / 3 * 4);
  for (size_t i = 0; i < canvas.pixels.size() / 3; ++i) {
    bgr[4 * i] = canvas.pixels[3 * i + 2];
    bgr[4 * i + 1] = canvas.pixels[3 * i + 1];
    bgr[4 * i + 2] = canvas.pixels[3 * i];
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = canvas.width;
  info.bmiHeader.biHeight = -canvas.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  ::SetDIBitsToDevice(dc, 0, 0, canvas.width, canvas.height, 0, 0, 0, canvas.height, bgr.data(),
                      &info, DIB_RGB_COLORS);
  ::EndPaint(window, &paint);
}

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
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

// "X Y" on the command line places it elsewhere; "X Y minimised" starts it
// minimised there; "X Y button BX BY" draws the button at BX,BY.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
  int x = 500;
  int y = 300;
  char state[16] = {};
  std::sscanf(command_line, "%d %d %15s %d %d", &x, &y, state, &g_button_x, &g_button_y);
  g_button = std::strcmp(state, "button") == 0;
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
