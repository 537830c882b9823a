// Prints, for the Wine tests, the client size of the top-level window with
// the title given and the place of its child controls, in physical pixels:
// "client W H", then "TEXT X Y W H" for each control with a text.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

HWND g_window = nullptr;

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
  wchar_t text[128];
  if (::GetWindowTextW(control, text, 128) == 0) return TRUE;
  RECT place;
  ::GetWindowRect(control, &place);
  ::MapWindowPoints(nullptr, g_window, reinterpret_cast<POINT*>(&place), 2);
  std::wprintf(L"%ls %ld %ld %ld %ld\n", text, place.left, place.top, place.right - place.left,
               place.bottom - place.top);
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  ::SetProcessDPIAware();
  g_window = ::FindWindowW(nullptr, argv[1]);
  if (g_window == nullptr) return 1;
  RECT client;
  ::GetClientRect(g_window, &client);
  std::wprintf(L"client %ld %ld\n", client.right, client.bottom);
  ::EnumChildWindows(g_window, PrintControl, 0);
  return 0;
}
