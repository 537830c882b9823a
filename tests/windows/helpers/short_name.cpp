// Prints the 8.3 short name Windows gives an existing file:
// "short_name.exe NAME".
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  wchar_t name[MAX_PATH];
  const DWORD length = ::GetShortPathNameW(argv[1], name, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 1;
  char text[MAX_PATH * 3];
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, name, static_cast<int>(length), text,
                                         sizeof text, nullptr, nullptr);
  std::fwrite(text, 1, static_cast<size_t>(size), stdout);
  return 0;
}
